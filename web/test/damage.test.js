// Damaged saved progress in the browser: a played settings file is damaged five ways in the page's IndexedDB,
// the game is loaded, and the player must be told in its first view, the readable settings must be in the new
// file with their values, the damaged file must stay aside unchanged, and a kept consent answer must not be
// asked again. Screenshots go to the artefact folder.
//   node damage.test.js BUILD_DIR ARTEFACT_DIR
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { button, inventory } = require("./game.js");

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(__dirname, "../../build/web-test"), "damage");

// Where the game keeps its folder in IndexedDB (emscripten's IDBFS: one database per mounted folder).
const FOLDER = "/krovnik";
const FILE = `${FOLDER}/settings.db`;

// What the first view shows, asked of the game itself: the view's own button, and the notice's sentence.
const VIEWS = {
  consent: (inv) => button(inv, "AgreeButton"),
  startView: (inv) => button(inv, "Share"),
  notice: (inv) => inv.texts.some((t) => t.text.startsWith("Your saved progress was damaged")),
};

async function shows(page, name) {
  try {
    return Boolean(VIEWS[name](await inventory(page)));
  } catch {
    return false;  // the game has not started yet
  }
}

async function waitFor(what, check, { timeout = 30000, page } = {}) {
  const until = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > until) {
      if (page) await page.screenshot({ path: path.join(artefacts, "missing.png") });
      throw new Error(`${what} did not happen`);
    }
    await new Promise((r) => setTimeout(r, 250));
  }
}

// A settings file as a player's would be after a long while (the game's own tables, no write-ahead log as in
// the browser): a campaign's progress, many analytics events, settings of later play, a few more events.
// Returns the file's bytes and the settings in it.
function playedFile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-damage-"));
  const file = path.join(dir, "settings.db");
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.executescript("""
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL, name TEXT NOT NULL,
  parameters TEXT NOT NULL);
PRAGMA user_version = 1;""")
stored = {"result_gdpr": 1, "result_gdpr_sdk": 1, "Tutorial_SpeedUp": 1, "Tutorial_Cluster": 1,
          "MusicVolume": 40, "SoundVolume": 0, "neg": -2**31, "max": 2**31 - 1}
for level in range(1, 85):
    stored["Level.%03d.StarsCount" % level] = 3 if level % 5 == 0 else 1
    stored["Level.%03d.BestScore" % level] = 1000 * level + 7
def put(key, value):
    db.execute("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2",
               (key, value))
def events(count):
    for i in range(count):
        db.execute("INSERT INTO events (time_ms, name, parameters) VALUES (1, 'level_complete', ?)",
                   (json.dumps({"level": i, "padding": "p" * 60}),))
for key in sorted(stored):
    put(key, stored[key])
events(400)
for i in range(300):
    stored["Later.%03d" % i] = i - 60
    put("Later.%03d" % i, i - 60)
events(100)
db.close()
print(json.dumps(stored))
`;
  const stored = JSON.parse(execFileSync("python3", ["-c", script, file]).toString());
  const bytes = fs.readFileSync(file);
  fs.rmSync(dir, { recursive: true, force: true });
  return { bytes, stored };
}

// The settings in a file's bytes, read by the system's SQLite.
function settingsIn(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-damage-"));
  const file = path.join(dir, "settings.db");
  fs.writeFileSync(file, bytes);
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
print(json.dumps(dict(db.execute("SELECT key, value FROM prefs"))))
`;
  try {
    return JSON.parse(execFileSync("python3", ["-c", script, file]).toString());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function random(seed) {
  let s = seed;
  return () => (s = (s * 1103515245 + 12345) >>> 0) >>> 24;
}
function overwrite(bytes, from, length) {
  const out = Buffer.from(bytes);
  const next = random(11);
  for (let i = from; i < Math.min(from + length, out.length); i++) out[i] = next();
  return out;
}
// The table page (4096 bytes) that holds `text`.
function pageHolding(bytes, text) {
  for (let i = bytes.indexOf(text); i >= 0; i = bytes.indexOf(text, i + 1)) {
    const page = Math.floor(i / 4096);
    if (bytes[page * 4096] === 0x0d) return page;
  }
  throw new Error(`no table page holds ${text}`);
}

const CASES = [
  { name: "random bytes", kept: "none", damage: (b) => overwrite(b, 0, b.length) },
  { name: "cut short at half", kept: "some", damage: (b) => b.subarray(0, Math.floor(b.length / 2)) },
  { name: "emptied", kept: "none", damage: () => Buffer.alloc(0) },
  { name: "header overwritten", kept: "all", damage: (b) => overwrite(b, 0, 100) },
  {
    name: "a page of settings in the middle overwritten", kept: "some",
    damage: (b) => overwrite(b, pageHolding(b, "Level.040.BestScore") * 4096, 4096),
  },
];

// On a page of the game's origin without the game: the folder holds only `bytes` as its settings file.
async function plant(page, bytes) {
  await page.evaluate(async ({ folder, file, contents }) => {
    await new Promise((resolve, reject) => {
      const del = indexedDB.deleteDatabase(folder);
      del.onsuccess = resolve;
      del.onerror = () => reject(del.error);
      del.onblocked = () => reject(new Error("the settings folder is still open"));
    });
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(folder, 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(contents) }, file);
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, { folder: FOLDER, file: FILE, contents: [...bytes] });
}

// Every file of the folder in IndexedDB, by path.
async function files(page) {
  const entries = await page.evaluate(async (folder) => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(folder);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const all = await new Promise((resolve, reject) => {
      const out = {};
      const tx = db.transaction(["FILE_DATA"], "readonly");
      tx.objectStore("FILE_DATA").openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return;
        if (cursor.value.contents) out[cursor.key] = Array.from(cursor.value.contents);
        cursor.continue();
      };
      tx.oncomplete = () => resolve(out);
      tx.onerror = () => reject(tx.error);
    });
    db.close();
    return all;
  }, FOLDER);
  return Object.fromEntries(Object.entries(entries).map(([k, v]) => [k, Buffer.from(v)]));
}

async function main() {
  fs.rmSync(artefacts, { recursive: true, force: true });
  fs.mkdirSync(artefacts, { recursive: true });
  const { bytes, stored } = playedFile();
  const all = Object.keys(stored).length;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-profile-"));
  const site = await serve(buildDir);
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => console.error("page error:", e.message));
    for (const c of CASES) {
      const damaged = c.damage(bytes);
      await page.goto(`${site.url}icon.png`);  // the game's origin, without the game
      await plant(page, damaged);
      await page.goto(`${site.url}?seed=1`);
      await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });

      // The new file and the damaged one aside reach IndexedDB after the frame that made them.
      let found = {};
      await waitFor(`${c.name}: the damaged file moved aside`, async () => {
        found = await files(page);
        return Object.keys(found).some((k) => k.startsWith(`${FILE}.broken-`)) && found[FILE] && found[FILE].length > 0;
      });
      const aside = Object.keys(found).filter((k) => k.startsWith(`${FILE}.broken-`));
      assert.strictEqual(aside.length, 1, `${c.name}: ${aside}`);
      assert.ok(found[aside[0]].equals(damaged), `${c.name}: the file aside is not the damaged file`);

      const kept = settingsIn(found[FILE]);
      for (const [key, value] of Object.entries(kept)) {
        assert.strictEqual(value, stored[key], `${c.name}: ${key} was not stored so`);
      }
      const count = Object.keys(kept).length;
      const want = { none: count === 0, some: count > all / 4 && count < all, all: count === all }[c.kept];
      assert.ok(want, `${c.name}: kept ${count} of ${all}, expected ${c.kept}`);

      // Told at once, over the consent question, or over the start view when the answer was kept.
      const first = kept.result_gdpr === 1 ? "startView" : "consent";
      await waitFor(`${c.name}: the ${first} view with the notice`, async () =>
        (await shows(page, first)) && (await shows(page, "notice")), { page });
      await page.screenshot({ path: path.join(artefacts, `${c.name.replace(/ /g, "-")}.png`) });
      console.log(`${c.name}: kept ${count} of ${all}; the ${first} view says so`);
    }
    console.log(`damage test passed; screenshots in ${artefacts}`);
  } finally {
    await context.close();
    site.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
