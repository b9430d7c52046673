#!/usr/bin/python3
"""The web page under load: SESSIONS clients play a log of chat lines through
vesk proxy, each at RATE captured lines a second (1,000 a second in all by
default), while headless Chromium keeps the page open; every STEP seconds it
prints the page's line count, its JavaScript heap and the renderer's resident
memory, then the proxy's CPU time per captured line. All on 127.0.0.1 with
free ports; it stops by itself after SECONDS.

usage: web_page_load.py VESK [--sessions 10] [--rate 100] [--seconds 120]
       [--step 10] [--web on|off]
"""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("vesk")
parser.add_argument("--sessions", type=int, default=10)
parser.add_argument("--rate", type=int, default=100, help="captured lines a second per session")
parser.add_argument("--seconds", type=int, default=120)
parser.add_argument("--step", type=int, default=10)
parser.add_argument("--web", choices=("on", "off"), default="on")
parser.add_argument("--browser", choices=("on", "off"), default="on")
args = parser.parse_args()

work = tempfile.mkdtemp(prefix="vesk-web-load-")
processes = []
WAIT_S = 20


def said(path, pattern):
    end = time.monotonic() + WAIT_S
    while time.monotonic() < end:
        with open(path) as file:
            match = re.search(pattern, file.read())
        if match:
            return match.group(1)
        time.sleep(0.05)
    sys.exit("timed out waiting for " + pattern + " in " + path)


def start(arguments, name):
    process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, name), "w"),
                               stdin=subprocess.DEVNULL)
    processes.append(process)
    return os.path.join(work, name)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as file:
        return int(re.search(r"VmRSS:\s+(\d+)", file.read()).group(1))


def read_forever(port, stop):
    with socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) as client:
        client.settimeout(0.5)
        while not stop.is_set():
            try:
                if not client.recv(65536):
                    return
            except socket.timeout:
                pass


def main():
    # Every line is as long, after a prompt: the rate in bytes gives the rate
    # in lines.
    line = "> Ann chats 'the quick brown fox jumps over the lazy dog %04d'\r\n"
    lines = [line % (i % 10000) for i in range(args.rate * (args.seconds + 30))]
    log = os.path.join(work, "chats.log")
    with open(log, "w") as file:
        file.write("".join(lines))
    byte_rate = args.rate * len(lines[0])
    settings = os.path.join(work, "vesk.ini")
    subprocess.run([args.vesk, "settings", "--settings", settings, "--set", "TimeStamp=1",
                    "ChatCapture=1"], check=True, timeout=WAIT_S)
    game = start([args.vesk, "serve-log", log, "--listen", "127.0.0.1:0", "--rate",
                  str(byte_rate)], "game.txt")
    game_port = said(game, r"on 127\.0\.0\.1:(\d+)")
    proxy_arguments = [args.vesk, "proxy", "127.0.0.1:" + game_port, "--listen", "127.0.0.1:0",
                       "--capture-listen", "127.0.0.1:0", "--settings", settings, "--log-dir",
                       work, "--quiet"]
    if args.web == "off":
        proxy_arguments += ["--web-listen", "off"]
    proxy_err = start(proxy_arguments, "proxy.txt")
    play = int(said(proxy_err, r"play on 127\.0\.0\.1:(\d+)"))
    proxy = processes[-1]

    browser = None
    renderer = None
    if args.web == "on" and args.browser == "on":
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service
        page = "http://127.0.0.1:%s/" % said(proxy_err, r"web page on http://127\.0\.0\.1:(\d+)/")
        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--window-size=1100,700", "--enable-precise-memory-info"):
            options.add_argument(argument)
        options.binary_location = shutil.which("chromium")
        browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        browser.set_page_load_timeout(WAIT_S)
        browser.get(page)

    stop = threading.Event()
    readers = [threading.Thread(target=read_forever, args=(play, stop), daemon=True)
               for _ in range(args.sessions)]
    for reader in readers:
        reader.start()
    cpu_start = cpu_seconds(proxy.pid)
    began = time.monotonic()
    print("seconds  page_lines  js_heap_MB  renderer_RSS_MB  answer_ms  proxy_RSS_MB")
    while time.monotonic() - began < args.seconds:
        time.sleep(args.step)
        row = ["%7.0f" % (time.monotonic() - began)]
        if browser:
            asked = time.monotonic()
            shown, heap = browser.execute_script(
                "return [document.getElementById('lines').childElementCount,"
                " performance.memory.usedJSHeapSize]")
            if renderer is None:
                found = subprocess.run(["pgrep", "-f", "chromium.*--type=renderer"],
                                       capture_output=True, text=True).stdout.split()
                renderer = [int(pid) for pid in found]
            renderer_mb = sum(rss_kib(pid) for pid in renderer if os.path.exists(
                "/proc/%d" % pid)) / 1024
            answer_ms = (time.monotonic() - asked) * 1000
            row += ["%10d" % shown, "%10.1f" % (heap / 1e6), "%15.0f" % renderer_mb,
                    "%9.0f" % answer_ms]
        else:
            row += ["%10s" % "-", "%10s" % "-", "%15s" % "-", "%9s" % "-"]
        row.append("%12.1f" % (rss_kib(proxy.pid) / 1024))
        print("  ".join(row), flush=True)
    elapsed = time.monotonic() - began
    cpu = cpu_seconds(proxy.pid) - cpu_start
    captured = args.sessions * args.rate * elapsed
    print("web %s: %d sessions at %d lines/s for %.0f s; proxy CPU %.2f s, %.1f us per captured line"
          % (args.web, args.sessions, args.rate, elapsed, cpu, cpu / captured * 1e6))
    with open(proxy_err) as file:
        notes = [line.strip() for line in file if "web page:" in line]
    print("pages dropped:", len(notes))
    stop.set()
    if browser:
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
