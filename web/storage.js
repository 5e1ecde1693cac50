// The score file in the browser's storage: one IndexedDB record, read into
// the game's folder before it starts and stored after every save, and the
// Web Lock that tabs of one address take around a save.
import { stats } from './page.js';
import { noScoresKept } from './bar.js';

// The score file is kept in IndexedDB, one record for it in the layout
// Emscripten's IDBFS gave it (database /zw, store FILE_DATA, the path as
// the key), so that a table kept by earlier builds of the page is read.
// The page keeps it itself so that a store that fails (a full quota, a
// refused database) ends in an error it sees, never in a wait without end.
const scoreFolder = '/zw', scoreFile = '/zw/quorz.dat';
// The day's code's games have a small record of their own beside the table
// (one scored game a day), kept the same way under its own path.
const dailyFile = '/zw/zwirbelix-daily.txt';
const database = { name: '/zw', version: 21, store: 'FILE_DATA' };
const storeRequest = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
let opened = null;
const openDatabase = () => (opened ??= new Promise((resolve, reject) => {
  const request = indexedDB.open(database.name, database.version);
  request.onupgradeneeded = () => {
    const store = request.result.objectStoreNames.contains(database.store)
      ? request.transaction.objectStore(database.store) : request.result.createObjectStore(database.store);
    if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
  };
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
}));
// One transaction: a tab closed during it keeps the old table or the new one.
const transact = async (mode, body) => {
  const t = (await openDatabase()).transaction(database.store, mode);
  const result = body(t.objectStore(database.store));
  // An abort rejects both; the transaction's error is the one reported.
  if (result instanceof Promise) result.catch(() => {});
  await new Promise((resolve, reject) => {
    t.oncomplete = resolve;
    t.onabort = () => reject(t.error ?? new Error('the transaction was aborted'));
  });
  return result;
};

let syncs = Promise.resolve();
const persist = (FS, file = scoreFile) => {
  let contents;
  try {
    contents = FS.readFile(file);
  } catch (error) {
    return;  // renamed elsewhere: not the score file
  }
  const record = { timestamp: new Date(), mode: FS.stat(file).mode, contents };
  syncs = syncs.then(() => transact('readwrite', (store) => store.put(record, file))).then(
    () => { ++stats.synced; },
    (error) => { console.error('zwirbelix: scores not kept:', error); storeFailed = true; noScoresKept(); });
};

// A stored record that is a score file, not a folder or an empty shell.
const usable = (entry, FS) => entry && FS.isFile(entry.mode) && entry.contents instanceof Uint8Array;
let storeFailed = false;

// Tabs of one address share the stored table. Around a save each takes the
// one lock they all honour, brings its copy up to date from the store so
// that the game ranks into the table as it is now, and lets go only once
// the new table is stored: the last save no longer wipes out the others.
// Without Web Locks, or with a store that failed, the save goes on alone.
// A lock that another tab keeps longer than waitMs (a tab stuck, or any
// page of this address that takes it and never lets go) is not waited for:
// the save brings the copy up to date and stores it without the lock, and
// the result is true so that the game can say so.
let releaseShared = null;
export const beginSharedUpdate = async (FS, waitMs) => {
  if (!navigator.locks || storeFailed) return false;
  const outcome = await new Promise((settle) => {
    const giveUp = new AbortController();
    let gaveUp = false;
    const timer = setTimeout(() => { gaveUp = true; giveUp.abort(); settle('waited out'); }, waitMs);
    navigator.locks.request('zwirbelix:quorz.dat', { mode: 'exclusive', signal: giveUp.signal }, () => {
      // Granted after all, once the save went on without it: let go at once.
      if (gaveUp) return undefined;
      clearTimeout(timer);
      return new Promise((release) => { releaseShared = release; settle('held'); });
    }).catch(() => { clearTimeout(timer); settle(gaveUp ? 'waited out' : 'refused'); });
  });
  await syncs;
  if (outcome === 'refused' || storeFailed) return false;
  try {
    const entry = await transact('readonly', (store) => storeRequest(store.get(scoreFile)));
    if (usable(entry, FS)) FS.writeFile(scoreFile, entry.contents);
  } catch (error) {
    console.error('zwirbelix: the stored scores cannot be read again:', error);
  }
  return outcome === 'waited out';
};
export const endSharedUpdate = async () => {
  await syncs;
  if (releaseShared) releaseShared();
  releaseShared = null;
};

// Before the game starts: the stored table into the game's folder. A stored
// copy that is no score file at all (a folder, a record without contents)
// is left out, so the game makes a new table as it does with a bad file,
// and its first save replaces the broken copy.
const loadScores = async (FS) => {
  FS.mkdir(scoreFolder);
  let entry;
  try {
    entry = await transact('readonly', (store) => storeRequest(store.get(scoreFile)));
  } catch (error) {
    console.error('zwirbelix: the browser keeps no scores here:', error);
    storeFailed = true;
    noScoresKept();
    return;
  }
  if (entry !== undefined) {
    if (usable(entry, FS)) {
      FS.writeFile(scoreFile, entry.contents);
    } else {
      console.warn('zwirbelix: the stored score table is broken; a new one replaces it');
    }
  }
  try {
    const daily = await transact('readonly', (store) => storeRequest(store.get(dailyFile)));
    if (usable(daily, FS)) FS.writeFile(dailyFile, daily.contents);
  } catch (error) {
    console.error('zwirbelix: the stored record of the day\'s games cannot be read:', error);
  }
};

// The game's folder with the stored table, and every save (the game writes
// a new file and renames it over the old) stored again.
export const keepScores = async (FS) => {
  await loadScores(FS);
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    // A replay's game and the link's trial runs keep their files elsewhere, never stored.
    if (!String(to).startsWith(`${scoreFolder}/`)) return result;
    if (String(to) === dailyFile) {
      persist(FS, dailyFile);
      return result;
    }
    ++stats.saves;
    persist(FS);
    return result;
  };
};
export const synced = () => syncs;
