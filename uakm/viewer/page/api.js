// Requests to the server that serves this page. The token comes from the
// address the program printed; it goes with every request in a header, which
// a page of another origin cannot set.
const token = new URLSearchParams(location.search).get('token') || sessionStorage.getItem('uakm-token') || '';
sessionStorage.setItem('uakm-token', token);
const headers = { 'X-Uakm-Token': token };

// The error, with the answer's JSON as `body` when it has one.
async function failure(response) {
  let why = response.status + ' ' + response.statusText;
  let body = null;
  try {
    body = await response.json();
    if (body.error) why = body.error;
  } catch (ignored) { /* not JSON */ }
  return Object.assign(new Error(why), { body });
}

export async function getJson(path) {
  const response = await fetch(path, { headers });
  if (!response.ok) throw await failure(response);
  return response.json();
}

// The query that names a source's file, and its member (0 up) if any. A
// name that is not UTF-8 goes as its bytes, in hex, as the outline gave it.
export function sourceQuery(source) {
  const query = new URLSearchParams(source.pathBytes ? { pathBytes: source.pathBytes } : { path: source.path });
  if (source.member !== undefined && source.member !== null) query.set('member', String(source.member));
  return query;
}

export async function getBytes(source) {
  const query = sourceQuery(source);
  const response = await fetch('/api/bytes?' + query, { headers });
  if (!response.ok) throw await failure(response);
  return new Uint8Array(await response.arrayBuffer());
}

// A member's bytes and, for a picture, what it is ({width, height, padding,
// sizeSource, damaged}, or null), in one request that the server answers
// from what it decoded lately when it can.
async function getMember(source) {
  const response = await fetch('/api/picture?' + sourceQuery(source), { headers });
  if (!response.ok) throw await failure(response);
  const picture = JSON.parse(response.headers.get('X-Uakm-Picture') || 'null');
  return { bytes: new Uint8Array(await response.arrayBuffer()), picture };
}

async function getContent(source) {
  if (source.member === undefined || source.member === null) return { bytes: await getBytes(source), picture: null };
  return getMember(source);
}

// `body` is sent as JSON, or as it is when it is a Blob.
export async function post(path, body) {
  const isBlob = body instanceof Blob;
  const response = await fetch(path, {
    method: 'POST',
    headers: { ...headers, 'Content-Type': isBlob ? 'application/octet-stream' : 'application/json' },
    body: isBlob ? body : JSON.stringify(body ?? {}),
  });
  if (!response.ok) throw await failure(response);
  return response.json();
}

// The bytes of the items seen last, so that going back and forth between
// the grid and one picture asks the server once; bounded, so that a long
// visit does not keep the whole folder in the page.
const kKeptItems = 96;
const keptBytes = new Map();

// An item's {bytes, picture}. What the server tells of a picture not yet
// known (a game folder's, until its card comes into view) becomes the
// item's, and the item learns its size.
export function itemContent(item) {
  const key = item.key;
  if (keptBytes.has(key)) {
    const content = keptBytes.get(key);
    keptBytes.delete(key);
    keptBytes.set(key, content);
    return content;
  }
  const content = getContent(item.source).then((got) => {
    if (!item.picture && got.picture) item.picture = got.picture;
    if (item.learn) item.learn(got.bytes, got.picture);
    return got;
  });
  content.catch(() => keptBytes.delete(key));
  keptBytes.set(key, content);
  if (keptBytes.size > kKeptItems) keptBytes.delete(keptBytes.keys().next().value);
  return content;
}

export async function itemBytes(item) {
  return (await itemContent(item)).bytes;
}

export function forgetBytes() {
  keptBytes.clear();
}

export function forgetItemBytes(key) {
  keptBytes.delete(key);
}
