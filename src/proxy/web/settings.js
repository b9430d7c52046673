// The settings dialog's form: every change goes to the proxy, which answers
// with the form after the dialog's own reactions and checks.
'use strict';

const form = document.getElementById('form');
const result = document.getElementById('result');
let okButton = '';
let toggles = new Set();  // the labels whose click toggles a row or a column

function values() {
  const out = {};
  for (const input of form.querySelectorAll('input')) {
    if (input.disabled) continue;
    out[input.name] = input.type === 'checkbox' ? input.checked : input.value;
  }
  return out;
}

function controlElement(control) {
  let element;
  if (control.kind === 'checkbox') {
    element = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.name = control.name;
    box.checked = control.checked;
    box.disabled = !control.enabled;
    box.addEventListener('change', () => send({ values: values() }));
    element.append(box, ' ' + control.caption);
  } else if (control.kind === 'text') {
    element = document.createElement('input');
    element.type = 'text';
    element.name = control.name;
    element.value = control.text;
    element.disabled = !control.enabled;
    element.setAttribute('aria-label', control.tip || control.name);
    element.addEventListener('change', () => send({ values: values() }));
  } else if (control.kind === 'button') {
    element = document.createElement('button');
    element.type = 'button';
    element.textContent = control.caption;
    element.disabled = !control.enabled;
    element.addEventListener('click', () => control.name === okButton
      ? send({ values: values(), save: true })
      : send({ values: values(), click: control.name }));
  } else if (control.kind === 'line') {
    element = document.createElement('hr');
  } else if (toggles.has(control.name)) {
    element = document.createElement('button');
    element.type = 'button';
    element.className = 'caption toggle';
    element.textContent = control.caption;
    element.addEventListener('click', () => send({ values: values(), click: control.name }));
  } else {
    element = document.createElement('span');
    element.className = 'caption';
    element.textContent = control.caption;
  }
  if (control.tip) element.title = control.tip;
  element.dataset.control = control.name;
  return element;
}

// Controls side by side where the dialog has them so, in rows.
function rowsOf(controls) {
  const rows = [];
  for (const control of controls.slice().sort((a, b) => a.y - b.y || a.x - b.x)) {
    const row = rows[rows.length - 1];
    if (row && Math.abs(row.y - control.y) <= 6) {
      row.controls.push(control);
    } else {
      rows.push({ y: control.y, controls: [control] });
    }
  }
  return rows.map((row) => {
    const line = document.createElement('div');
    line.className = 'form-row';
    line.append(...row.controls.map(controlElement));
    return line;
  });
}

// The dialog's two halves: its options, and the channels' grid at their
// right (below them on a narrow screen).
function draw(answer) {
  okButton = answer.form.ok;
  toggles = new Set([...answer.form.rows.map((row) => row.label),
    answer.form.columns.capture, answer.form.columns.gag]);
  const controls = answer.form.controls;
  const gridX = Math.min(...controls.filter((c) => toggles.has(c.name)).map((c) => c.x));
  const gridNames = new Set(answer.form.rows.flatMap((row) => [row.label, row.capture, row.gag]));
  const inGrid = (c) => gridNames.has(c.name) || (c.kind === 'label' && c.x >= gridX - 10);
  const grid = document.createElement('div');
  grid.className = 'form-half grid';
  grid.append(...rowsOf(controls.filter(inGrid)));
  const options = document.createElement('div');
  options.className = 'form-half';
  options.append(...rowsOf(controls.filter((c) => !inGrid(c))));
  form.replaceChildren(options, grid);
}

async function send(request) {
  try {
    const response = await fetch('settings.json', {
      method: request ? 'POST' : 'GET',
      headers: request ? { 'Content-Type': 'application/json' } : {},
      body: request ? JSON.stringify(request) : undefined,
    });
    const answer = await response.json();
    if (!response.ok) {
      result.textContent = 'Not saved: ' + answer.error;
      result.className = 'failed';
      return;
    }
    draw(answer);
    if (answer.saved) {
      result.textContent = 'Saved. Each session takes it at its next connect.';
      result.className = 'saved';
    } else if (request) {
      result.textContent = 'Not saved yet.';
      result.className = '';
    }
  } catch (error) {
    result.textContent = 'The proxy did not answer: ' + error;
    result.className = 'failed';
  }
}

send(null);
