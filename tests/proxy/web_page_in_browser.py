#!/usr/bin/python3
"""The capture window's web page in headless Chromium: a stand-in game
(vesk serve-log) plays the sample evening through vesk proxy to a client
that only reads; the page must show the captured lines within seconds, its
tabs and search must show the right ones, no escape code may show, and the
settings page must save through the form. Screenshots go to OUT_DIR.
Everything listens on 127.0.0.1 with free ports; every wait is bounded.

usage: web_page_in_browser.py VESK LOG OUT_DIR   (exit 77: no browser here)
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(77)

WAIT_S = 20
vesk, log, out_dir = sys.argv[1], sys.argv[2], sys.argv[3]
work = tempfile.mkdtemp(prefix="vesk-web-")
processes = []


def wait_for(what, condition, seconds=WAIT_S):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def start(arguments, name):
    err = open(os.path.join(work, name), "w+")
    process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=err,
                               stdin=subprocess.DEVNULL)
    processes.append(process)
    return err


def said(err, pattern):
    err.seek(0)
    match = re.search(pattern, err.read())
    return match and match.group(1)


def read_forever(port):
    # The player's client: reads what the proxy sends, says nothing.
    with socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) as client:
        client.settimeout(1)
        end = time.monotonic() + 120
        while time.monotonic() < end:
            try:
                if not client.recv(65536):
                    return
            except socket.timeout:
                pass
            except OSError:
                return


def main():
    settings = os.path.join(work, "vesk.ini")
    switches = ["TimeStamp=1"] + [channel + "Capture=1" for channel in (
        "Tell", "Whisper", "Question", "Say", "Yell", "Narrate", "Chat", "Shout", "Imm",
        "Specials")]
    subprocess.run([vesk, "settings", "--settings", settings, "--set"] + switches, check=True,
                   timeout=WAIT_S)
    game = start([vesk, "serve-log", log, "--listen", "127.0.0.1:0", "--rate", "4000"], "game.txt")
    game_port = wait_for("the game", lambda: said(game, r"on 127\.0\.0\.1:(\d+)"))
    proxy = start([vesk, "proxy", "127.0.0.1:" + game_port, "--listen", "127.0.0.1:0",
                   "--capture-listen", "127.0.0.1:0", "--settings", settings, "--log-dir", work],
                  "proxy.txt")
    play = wait_for("the proxy", lambda: said(proxy, r"play on 127\.0\.0\.1:(\d+)"))
    page = "http://127.0.0.1:%s/" % said(proxy, r"web page on http://127\.0\.0\.1:(\d+)/")

    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1100,700"):
        options.add_argument(argument)
    options.binary_location = CHROMIUM
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service(DRIVER), options=options)
    try:
        browser.set_page_load_timeout(WAIT_S)
        browser.set_script_timeout(WAIT_S)
        browser.get(page)
        wait_for("the page's feed", lambda: browser.find_element(By.ID, "status").text == "live")

        # The game starts only now: the lines come live.
        threading.Thread(target=read_forever, args=(int(play),), daemon=True).start()
        count = lambda: browser.execute_script("return document.querySelectorAll('.line').length")
        wait_for("the first captured line", lambda: count() > 0, seconds=10)
        last = "You reply to Ysolde 'five more minutes, then'"
        wait_for("the evening's last line", lambda: last in browser.find_element(By.ID, "lines").text,
                 seconds=60)
        total = count()
        print("lines shown:", total)
        at_bottom = ("const l = document.getElementById('lines');"
                     "return l.scrollTop + l.clientHeight >= l.scrollHeight - 8")
        wait_for("the view to follow the newest line", lambda: browser.execute_script(at_bottom))
        assert not browser.find_element(By.ID, "newlines").is_displayed(), "new lines shown"

        text = browser.find_element(By.ID, "lines").text
        assert "\x1b" not in text and not re.search(r"\[[0-9;]*m", text), "an escape code shows"
        coloured = browser.execute_script(
            "return [...document.querySelectorAll('.line span')].filter(s => s.style.color).length")
        assert coloured > 0, "no line is drawn in colour"
        assert re.search(r"\d+:\d\d:\d\d", text), "no time stamp shows"

        visible = ("return [...document.querySelectorAll('.line')]"
                   ".filter(l => l.offsetParent !== null)")
        tab = lambda name: browser.find_element(
            By.XPATH, "//nav[@id='tabs']/button[@data-key='%s']" % name)
        unread = tab("c:Chat").text
        assert re.search(r"\d+$", unread), "the Chat tab counts no unread line: " + unread
        browser.save_screenshot(os.path.join(out_dir, "web-page.png"))

        tab("c:Chat").click()
        shown = browser.execute_script(visible + ".map(l => l.textContent)")
        chats = browser.execute_script("return document.querySelectorAll('.line.c-Chat').length")
        assert shown and len(shown) == chats, "the Chat tab shows %d of %d chats" % (len(shown), chats)
        assert all(re.search(r"\bchats?\b", line) for line in shown), "a line that is not a chat"
        assert tab("c:Chat").text == "Chat", "the Chat tab still counts lines once looked at"
        tab("all").click()
        assert len(browser.execute_script(visible)) == total, "All does not show every line"

        box = browser.find_element(By.ID, "search")
        box.send_keys("ale")
        found = browser.execute_script(visible + ".map(l => l.textContent.toLowerCase())")
        assert found and all("ale" in line for line in found), "search shows other lines"
        assert len(found) < total
        box.clear()
        box.send_keys(" ")
        wait_for("search cleared", lambda: len(browser.execute_script(visible)) == total)

        # The proxy restarts on the same port: the page comes back by itself,
        # with the new run's lines only.
        web_port = said(proxy, r"web page on http://127\.0\.0\.1:(\d+)/")
        processes[1].terminate()
        processes[1].wait(timeout=WAIT_S)
        wait_for("the page to see the proxy gone",
                 lambda: browser.find_element(By.ID, "status").text == "reconnecting")
        again = start([vesk, "proxy", "127.0.0.1:" + game_port, "--listen", "127.0.0.1:0",
                       "--capture-listen", "127.0.0.1:0", "--web-listen", "127.0.0.1:" + web_port,
                       "--settings", settings, "--log-dir", work], "proxy-again.txt")
        play = wait_for("the proxy again", lambda: said(again, r"play on 127\.0\.0\.1:(\d+)"))
        wait_for("the page to reconnect",
                 lambda: browser.find_element(By.ID, "status").text == "live")
        wait_for("the last run's lines to go", lambda: count() == 0)
        threading.Thread(target=read_forever, args=(int(play),), daemon=True).start()
        wait_for("a line of the new run", lambda: count() > 0)

        # Scrolled up, the view stays put and offers the new lines.
        wait_for("a screenful of lines", lambda: count() > 60)
        browser.execute_script("document.getElementById('lines').scrollTop = 0")
        button = browser.find_element(By.ID, "newlines")
        wait_for("the new lines button", button.is_displayed)
        assert browser.execute_script("return document.getElementById('lines').scrollTop") == 0
        button.click()
        wait_for("the view back at the newest line", lambda: browser.execute_script(at_bottom))
        assert not button.is_displayed()

        browser.set_window_size(390, 800)
        browser.save_screenshot(os.path.join(out_dir, "web-page-phone.png"))
        width = browser.execute_script("return document.documentElement.scrollWidth")
        assert width <= 400, "the page is wider than a phone: %d" % width

        # The settings page: the dialog's form, saved through the store.
        browser.set_window_size(1100, 900)
        browser.get(page + "settings")
        wait_for("the settings form", lambda: browser.execute_script(
            "return document.querySelectorAll('#form input').length") == 27)
        browser.find_element(By.CSS_SELECTOR, "input[name='chkTellGag']").click()
        wait_for("the form's answer", lambda: "Not saved" in browser.find_element(By.ID, "result").text)
        directory = browser.find_element(By.CSS_SELECTOR, "input[name='SaveVesk']")
        directory.click()
        wait_for("the directory box enabled", lambda: browser.execute_script(
            "return !document.querySelector(\"input[name='Directory']\").disabled"))
        box = browser.find_element(By.CSS_SELECTOR, "input[name='Directory']")
        box.clear()
        box.send_keys("C:\\logs")
        browser.find_element(By.XPATH, "//button[@data-control='OKButton']").click()
        try:
            # A loaded machine (the sanitizers' build, every test at once) can take long.
            wait_for("saved", lambda: browser.find_element(By.ID, "result").text.startswith("Saved"),
                     seconds=3 * WAIT_S)
        except AssertionError:
            print("the settings page says:", repr(browser.find_element(By.ID, "result").text))
            raise
        browser.save_screenshot(os.path.join(out_dir, "web-settings.png"))
        with open(settings, encoding="utf-8") as file:
            saved = file.read()
        assert "TellGag=1" in saved, saved
        # Make_Valid's own rule: the directory ends in a backslash.
        assert "LogToDirectory=C:\\logs\\" in saved, saved
        errors = [entry["message"] for entry in browser.get_log("browser")
                  if entry["level"] == "SEVERE" and "favicon.ico" not in entry["message"]]
        assert not errors, "the page's script failed: %s" % errors
        print("web page test passed; screenshots in", out_dir)
    finally:
        browser.quit()


try:
    main()
finally:
    for process in processes:
        process.terminate()
    for process in processes:
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
    shutil.rmtree(work, ignore_errors=True)
