// The files by folder, on the left; a click opens an entry's item.

function leaf(label, entry, open) {
  const line = document.createElement('div');
  line.className = 'leaf';
  line.textContent = label;
  line.title = entry.path || label;
  if (entry.item) line.dataset.key = entry.item.key;
  const notes = [[entry.note, 'note'], [entry.edited, 'note edited'], [entry.damaged, 'note damaged']];
  for (const [text, kind] of notes) {
    if (!text) continue;
    const note = document.createElement('span');
    note.className = kind;
    note.textContent = text;
    line.append(' ', note);
  }
  line.addEventListener('click', (event) => {
    event.preventDefault();
    if (entry.item) open(entry.item);
  });
  return line;
}

function folderNode(name) {
  const details = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = name;
  details.append(summary);
  return details;
}

// Entries have "/"-separated paths; each folder on the way becomes a node.
export function renderTree(container, entries, open) {
  container.replaceChildren();
  const folders = new Map([['', container]]);
  const folderOf = (path) => {
    if (folders.has(path)) return folders.get(path);
    const cut = path.lastIndexOf('/');
    const parent = folderOf(cut < 0 ? '' : path.slice(0, cut));
    const node = folderNode(path.slice(cut + 1));
    if (parent === container) node.open = true;
    parent.append(node);
    folders.set(path, node);
    return node;
  };
  for (const entry of entries) {
    const cut = entry.path.lastIndexOf('/');
    const parent = folderOf(cut < 0 ? '' : entry.path.slice(0, cut));
    const name = entry.path.slice(cut + 1);
    if (!entry.children.length) {
      parent.append(leaf(name, entry, open));
      continue;
    }
    const node = folderNode(name);
    const note = document.createElement('span');
    note.className = entry.damaged ? 'note damaged' : 'note';
    note.textContent = entry.damaged ? entry.note + ', ' + entry.damaged : entry.note;
    node.querySelector('summary').append(' ', note);
    for (const child of entry.children) node.append(leaf(child.label, child, open));
    parent.append(node);
  }
}

export function markSelected(container, key) {
  for (const line of container.querySelectorAll('.leaf.selected')) line.classList.remove('selected');
  for (const line of container.querySelectorAll('.leaf')) {
    if (line.dataset.key === key) line.classList.add('selected');
  }
}
