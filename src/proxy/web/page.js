// The capture window, live: lines come as server-sent events, which the
// browser reconnects by itself; the server resumes after the last line had.
'use strict';

const MAX_LINES = 10000;  // the scrollback, as the server's backlog
const lines = document.getElementById('lines');
const tabs = document.getElementById('tabs');
const search = document.getElementById('search');
const status = document.getElementById('status');
const newLines = document.getElementById('newlines');
const tabRule = document.head.appendChild(document.createElement('style'));

let run = null;
let profile = '';
let channels = [];
let sessions = [];
let current = 'all';         // the tab shown: "all", "c:Chat" or "s:2"
const unread = new Map();    // per tab, lines come since it was last shown
let following = true;        // whether the view stays at the newest line
let missed = 0;              // lines come while not following
let query = '';

function tabKeysOf(line) { return ['all', 'c:' + line.channel, 's:' + line.session]; }

function makeTab(key, label) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.key = key;
  button.setAttribute('role', 'tab');
  button.append(label);
  const count = document.createElement('span');
  count.className = 'count';
  button.append(count);
  button.addEventListener('click', () => show(key));
  return button;
}

function drawTabs() {
  const keys = [['all', 'All']];
  for (const channel of channels) keys.push(['c:' + channel, channel]);
  // A tab per session only when there is more than one to tell apart.
  if (sessions.length > 1) {
    for (const session of sessions) keys.push(['s:' + session, '#' + session + ' ' + profile]);
  }
  if (!keys.some(([key]) => key === current)) current = 'all';
  tabs.replaceChildren(...keys.map(([key, label]) => makeTab(key, label)));
  markTabs();
}

function markTabs() {
  for (const button of tabs.children) {
    const key = button.dataset.key;
    button.setAttribute('aria-selected', String(key === current));
    const count = unread.get(key) || 0;
    button.lastChild.textContent = count ? String(count) : '';
  }
}

function show(key) {
  current = key;
  unread.delete(key);
  const [kind, name] = [key.slice(0, 1), key.slice(2)];
  tabRule.textContent = key === 'all' ? '' :
    '#lines > .line:not(.' + (kind === 'c' ? 'c-' : 's-') + CSS.escape(name) + ') { display: none; }';
  markTabs();
  follow();
}

function matches(element) {
  return !query || element.textContent.toLowerCase().includes(query);
}

function lineElement(line) {
  const element = document.createElement('div');
  element.className = 'line c-' + line.channel + ' s-' + line.session;
  element.title = new Date(line.time).toLocaleString();
  if (line.stamp) {
    const stamp = document.createElement('span');
    stamp.className = 'stamp';
    stamp.textContent = line.stamp;
    element.append(stamp);
  }
  for (const span of line.spans) {
    const part = document.createElement('span');
    part.textContent = span.t;
    if (span.fg) part.style.color = span.fg;
    if (span.bg) part.style.backgroundColor = span.bg;
    if (span.b) part.style.fontWeight = 'bold';
    if (span.i) part.style.fontStyle = 'italic';
    if (span.u) part.style.textDecoration = 'underline';
    element.append(part);
  }
  if (!matches(element)) element.classList.add('hide-search');
  return element;
}

// Lines are drawn once a frame, in one batch, so that a busy evening costs
// one layout a frame and not one a line.
let pending = [];
let framePending = false;
function follow() {
  schedule();
}

function schedule() {
  if (framePending) return;
  framePending = true;
  requestAnimationFrame(drawPending);
}

function drawPending() {
  framePending = false;
  const batch = pending.slice(-MAX_LINES);
  pending = [];
  if (batch.length) {
    const fragment = document.createDocumentFragment();
    for (const line of batch) fragment.append(lineElement(line));
    lines.append(fragment);
    for (let extra = lines.childElementCount - MAX_LINES; extra > 0; --extra) {
      lines.firstElementChild.remove();
    }
    markTabs();
    if (!following) {
      newLines.textContent = missed + ' new lines';
      newLines.hidden = missed === 0;
    }
  }
  if (following) lines.scrollTop = lines.scrollHeight;
}

function addLine(line) {
  pending.push(line);
  for (const key of tabKeysOf(line)) {
    if (key !== current) unread.set(key, (unread.get(key) || 0) + 1);
  }
  if (!following && tabKeysOf(line).includes(current)) missed += 1;
  schedule();
}

// Only the reader's own scrolling up stops the following: lines that come
// between a scroll and its event must not.
let lastTop = 0;
lines.addEventListener('scroll', () => {
  if (lines.scrollTop + lines.clientHeight >= lines.scrollHeight - 8) {
    following = true;
    missed = 0;
    newLines.hidden = true;
  } else if (lines.scrollTop < lastTop) {
    following = false;
  }
  lastTop = lines.scrollTop;
});

newLines.addEventListener('click', () => {
  following = true;
  missed = 0;
  newLines.hidden = true;
  follow();
});

search.addEventListener('input', () => {
  query = search.value.trim().toLowerCase();
  for (const element of lines.children) element.classList.toggle('hide-search', !matches(element));
  follow();
});

function connect() {
  const events = new EventSource('events');
  events.addEventListener('hello', (event) => {
    const hello = JSON.parse(event.data);
    // Another run of the proxy: its lines are not these.
    if (run !== null && hello.run !== run) {
      lines.replaceChildren();
      pending = [];
      unread.clear();
    }
    run = hello.run;
    profile = hello.profile;
    channels = hello.channels;
    sessions = hello.sessions;
    drawTabs();
  });
  events.addEventListener('sessions', (event) => {
    sessions = JSON.parse(event.data).sessions;
    drawTabs();
  });
  events.addEventListener('line', (event) => addLine(JSON.parse(event.data)));
  events.addEventListener('open', () => {
    status.textContent = 'live';
    status.classList.remove('down');
  });
  events.addEventListener('error', () => {
    status.textContent = 'reconnecting';
    status.classList.add('down');
  });
}

window.addEventListener('resize', follow);

drawTabs();
show('all');
connect();
