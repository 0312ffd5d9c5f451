// The files by folder, on the left; a click opens an entry's item. Only the
// lines in view are in the page, each the same height, so a folder of
// thousands of files, or an archive of thousands of members, scrolls as
// lightly as a few.

const kLineHeight = 20;
// Lines drawn beyond the view above and below, so a short scroll shows no gap.
const kSpareLines = 10;

function noteSpan(text, kind) {
  const note = document.createElement('span');
  note.className = kind;
  note.textContent = text;
  return note;
}

export class Tree {
  // `open(item)` shows an item; `failed(entry, error)` is told of members that could not be read.
  constructor(container, open, failed) {
    this.container = container;
    this.open = open;
    this.failed = failed;
    this.sizer = document.createElement('div');
    this.sizer.className = 'tree-lines';
    this.shown = document.createElement('div');
    this.sizer.append(this.shown);
    this.selected = null;
    this.clear();
    container.addEventListener('scroll', () => this.scheduleDraw());
    new ResizeObserver(() => this.scheduleDraw()).observe(container);
  }

  clear() {
    this.root = { children: [], folders: new Map() };
    this.container.replaceChildren(this.sizer);
    this.changed();
  }

  // Entries have "/"-separated paths; each folder on the way becomes a node,
  // those of the first level open.
  add(entries) {
    for (const entry of entries) {
      const cut = entry.path.lastIndexOf('/');
      const parent = this.folderOf(cut < 0 ? '' : entry.path.slice(0, cut));
      const name = entry.path.slice(cut + 1);
      parent.children.push({ name, entry, open: false, depth: parent.depth + 1 });
    }
    this.changed();
  }

  folderOf(path) {
    if (path === '') return { ...this.root, depth: -1, children: this.root.children };
    if (this.root.folders.has(path)) return this.root.folders.get(path);
    const cut = path.lastIndexOf('/');
    const parent = this.folderOf(cut < 0 ? '' : path.slice(0, cut));
    const node = { name: path.slice(cut + 1), path, children: [], open: cut < 0, depth: parent.depth + 1 };
    parent.children.push(node);
    this.root.folders.set(path, node);
    return node;
  }

  // After an entry's notes or children changed.
  changed() {
    this.lines = null;
    this.version = (this.version || 0) + 1;
    this.scheduleDraw();
  }

  select(key) {
    this.selected = key;
    this.scheduleDraw();
  }

  // Every line that would show were the whole tree drawn: a node's children
  // follow it while it is open.
  allLines() {
    if (this.lines) return this.lines;
    const lines = [];
    const walk = (nodes, depth) => {
      for (const node of nodes) {
        const entry = node.entry;
        const children = entry ? entry.children : node.children;
        const isNode = !entry || children.length > 0 || Boolean(entry.load);
        lines.push({ node, depth, isNode });
        if (!isNode || !node.open) continue;
        if (entry) {
          for (const child of children) lines.push({ node: { name: child.label, entry: child }, depth: depth + 1, isNode: false });
        } else {
          walk(children, depth + 1);
        }
      }
    };
    walk(this.root.children, 0);
    this.lines = lines;
    return lines;
  }

  scheduleDraw() {
    if (this.pending) return;
    this.pending = requestAnimationFrame(() => {
      this.pending = 0;
      this.draw();
    });
  }

  draw() {
    const lines = this.allLines();
    this.sizer.style.height = lines.length * kLineHeight + 'px';
    const first = Math.max(0, Math.floor(this.container.scrollTop / kLineHeight) - kSpareLines);
    const count = Math.ceil(this.container.clientHeight / kLineHeight) + 2 * kSpareLines;
    // Lines already drawn stay as they are.
    const drawn = [this.version, first, count, this.selected].join(':');
    if (drawn === this.drawn) return;
    this.drawn = drawn;
    const shown = lines.slice(first, first + count).map((line) => this.lineElement(line));
    this.shown.style.transform = 'translateY(' + first * kLineHeight + 'px)';
    this.shown.replaceChildren(...shown);
  }

  lineElement({ node, depth, isNode }) {
    const entry = node.entry;
    const line = document.createElement('div');
    line.className = isNode ? 'node' : 'leaf';
    line.style.paddingLeft = (depth * 1.2 + (isNode ? 0 : 1)) + 'em';
    line.textContent = node.name;
    line.title = (entry && entry.path) || node.name;
    if (isNode) {
      line.setAttribute('aria-expanded', String(Boolean(node.open)));
      line.dataset.path = entry ? entry.path : node.path;
    }
    if (entry && entry.item) {
      line.dataset.key = entry.item.key;
      if (!isNode && entry.item.key === this.selected) line.classList.add('selected');
    }
    if (entry) {
      const notes = [[entry.note, 'note'], [entry.edited, 'note edited'], [entry.damaged, 'note damaged']];
      for (const [text, kind] of notes) if (text) line.append(' ', noteSpan(text, kind));
    }
    line.addEventListener('click', (event) => {
      event.preventDefault();
      if (isNode) return this.toggle(node);
      if (entry.item) this.open(entry.item);
    });
    return line;
  }

  // Opens or closes a node; an archive's members are read the first time
  // it opens, and it shows open once they are there.
  async toggle(node) {
    const entry = node.entry;
    if (!node.open && entry && entry.load) {
      if (entry.loading) return;
      entry.loading = entry.load()
        .then(() => { delete entry.load; node.open = true; }, (error) => this.failed(entry, error))
        .finally(() => { entry.loading = null; });
      await entry.loading;
    } else {
      node.open = !node.open;
    }
    this.changed();
  }
}
