// Prints the browser build's figures (it asserts nothing): the first download as a gzip-ing server sends it,
// split into code, data and music; the time from page load to the first views; and on each phone profile the
// backing store, the smallest text and tap target of the menus, and the game's own work per frame on the
// largest level at the full device density, as it is and with the CPU throttled 4x (a mid-range phone), with
// the resolution scale the page settles at when left to choose.
//   node budgets.js BUILD_DIR [PROFILE,...]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { decode } = require("./png.js");
const { PROFILES, canvasSize, inventory, objectInView, button, resting } = require("./game.js");

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const stagedAssets = path.join(buildDir, "../web-data/assets");
const levelsDir = path.join(__dirname, "../../assets/levels");

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN;
};

// The level with the most objects in its file.
function largestLevel() {
  let best = { level: 1, objects: 0 };
  for (const episode of fs.readdirSync(levelsDir)) {
    for (const file of fs.readdirSync(path.join(levelsDir, episode))) {
      const text = fs.readFileSync(path.join(levelsDir, episode, file), "utf8");
      const objects = (text.match(/"prefab"/g) || []).length;
      if (objects > best.objects) {
        best = { level: parseInt(file, 10), objects };
      }
    }
  }
  return best;
}

function musicBytes() {
  const dir = path.join(stagedAssets, "music");
  let raw = 0, sent = 0;
  for (const f of fs.readdirSync(dir)) {
    const body = fs.readFileSync(path.join(dir, f));
    raw += body.length;
    sent += zlib.gzipSync(body, { level: 6 }).length;
  }
  return { raw, sent };
}

async function openPage(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  return { page, start };
}

// Waits until the canvas stops being blank (the first drawn view); returns the time it took.
async function firstView(page, start) {
  for (;;) {
    const img = decode(await page.screenshot({ scale: "css" }));
    const [r, g, b] = img.at(200, 60);  // clear of the loading text
    if (r + g + b > 60) {
      return Date.now() - start;
    }
    await page.waitForTimeout(50);
  }
}

async function frameFigures(page, seconds) {
  return page.evaluate(async (ms) => {
    const intervals = [];
    let last = performance.now();
    const countPtr = Module._malloc(4);
    const read = () => {
      const data = Module._krovnik_frame_work(countPtr);
      return { count: Module.HEAP32[countPtr >> 2], data: data >> 2 };
    };
    const before = read().count;
    await new Promise((done) => {
      const end = last + ms;
      const tick = (t) => {
        intervals.push(t - last);
        last = t;
        if (t < end) {
          requestAnimationFrame(tick);
        } else {
          done();
        }
      };
      requestAnimationFrame(tick);
    });
    const { count, data } = read();
    const n = Math.min(count - before, 1024);
    const work = [];
    for (let i = count - n; i < count; i++) {
      work.push(Module.HEAPF32[data + (i % 1024)]);
    }
    Module._free(countPtr);
    return { intervals, work };
  }, seconds * 1000);
}

// Calls the bird, then pulls it back and lets go.
async function throwBird(page, context) {
  const inv = await inventory(page);
  await page.touchscreen.tap(inv.view.x + inv.view.w / 2, inv.view.y + inv.view.h * 0.3);
  await page.waitForTimeout(3000);
  const seat = await objectInView(page, "Seat");
  const k = inv.view.h / 390;
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [seat] });
  for (let i = 1; i <= 10; i++) {
    await page.waitForTimeout(30);
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove", touchPoints: [{ x: seat.x - 4.4 * k * i, y: seat.y + 1.2 * k * i }],
    });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function until(page, test, what, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const inv = await inventory(page);
    if (test(inv)) return inv;
    if (Date.now() > end) throw new Error(`${what} did not show`);
    await page.waitForTimeout(200);
  }
}

async function tapWhenResting(page, ref) {
  const inv = await until(page, resting(ref), ref);
  const b = button(inv, ref);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
}

// The smallest text (its font size) and the smallest side of a tappable button, in CSS pixels, over the
// consent view, the start view, the map and a level's panel.
async function smallest(page) {
  let text = { px: Infinity }, target = { side: Infinity };
  const note = async () => {
    const inv = await inventory(page);
    for (const t of inv.texts) if (t.px < text.px) text = t;
    for (const b of inv.buttons) {
      const side = Math.min(b.w, b.h);
      if (b.interactable && side < target.side) target = { ...b, side };
    }
  };
  const steps = [["MainPanel/AgreeButton"], ["YesPanel/CloseButton"], ["StartView/PlayEpisode1"], ["Buttons/1"],
    ["ConfirmationView/PlayBtn"]];
  for (const [ref] of steps) {
    await until(page, resting(ref), ref);
    await note();
    if (ref !== "ConfirmationView/PlayBtn") await tapWhenResting(page, ref);
  }
  return { text, target };
}

// The game's work per frame over 5 s after a throw on the largest level, with the CPU slowed `throttle` times.
async function levelWork(context, url, throttle) {
  const page = context.pages()[0] || (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 120000 });
  await page.waitForTimeout(4000 * throttle);
  await throwBird(page, context);
  const f = await frameFigures(page, 5);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  return { page, f };
}

async function main() {
  const site = await serve(buildDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-budget-"));
  const lines = [];
  try {
    // First visit: what the page downloads before the first view shows.
    let context = await launch(profile);
    let { page, start } = await openPage(context, site.url);
    const consentMs = await firstView(page, start);
    await page.waitForTimeout(2000);  // the service worker stores its copy (revalidated, not sent again)
    const sent = { ...site.sent };
    const total = Object.values(sent).reduce((a, b) => a + b, 0);
    const code = ["/krovnik.js", "/krovnik.wasm", "/index.html", "/", "/krovnik-data.js", "/sw.js"]
      .reduce((a, f) => a + (sent[f] || 0), 0);
    const music = musicBytes();
    const data = (sent["/krovnik.data"] || 0) - music.sent;
    lines.push(`first download: ${mb(total)} (budget 6 MB): code ${mb(code)}, data ${mb(data)}, ` +
      `music ${mb(music.sent)} (inside the data package), icon and manifest ${mb(total - code - data - music.sent)}`);
    lines.push(`load to first view (consent, first visit): ${consentMs} ms`);
    await context.close();

    // Second visit, from the service worker's copy, with no server at all: the start view.
    site.server.close();
    context = await launch(profile);
    context.setOffline(true);
    ({ page, start } = await openPage(context, site.url));
    lines.push(`load to first view (second visit, offline): ${await firstView(page, start)} ms`);
    await context.close();

    // Each landscape profile: its menus, then the largest level at full density, plain and throttled 4x, and
    // the scale the page settles at by itself.
    const site2 = await serve(buildDir);
    const largest = largestLevel();
    const only = process.argv[3] ? process.argv[3].split(",") : null;
    const rows = [];
    for (const p of PROFILES.filter((q) => q.walk !== "upright" && (!only || only.includes(q.name)))) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-budget-"));
      context = await launch(dir, p);
      ({ page } = await openPage(context, `${site2.url}?seed=1&resolution=full`));
      const menus = await smallest(page);
      const store = await canvasSize(page);
      const level = `${site2.url}?seed=1&resolution=full&level=${largest.level}`;
      const plain = await levelWork(context, level, 1);
      await plain.page.screenshot({ path: path.join(buildDir, `../web-test/largest-level-${p.name}.png`) });
      const slow = await levelWork(context, level, 4);
      ({ page } = await openPage(context, `${site2.url}?seed=1&level=${largest.level}`));
      await page.waitForTimeout(10000);
      const chosen = await page.evaluate(() => Module.krovnikResolution);
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
      const ms = (xs) => `${median(xs).toFixed(2)} / ${percentile(xs, 0.95).toFixed(2)}`;
      rows.push(`| ${p.name} x${p.scale} | ${store.width}x${store.height} | ${menus.text.px.toFixed(1)} ` +
        `("${menus.text.text.slice(0, 24)}") | ${menus.target.side.toFixed(1)} (${menus.target.parent}/` +
        `${menus.target.name}) | ${ms(plain.f.work)} | ${ms(slow.f.work)} | ` +
        `${(1000 / median(plain.f.intervals)).toFixed(0)} | ${chosen.scale.toFixed(2)} of ${chosen.ceiling.toFixed(2)} |`);
    }
    site2.server.close();
    lines.push(`level ${largest.level} (${largest.objects} objects); game work per frame in ms, median / p95 ` +
      `(budget 4 ms median at 4x throttle); fps at full density in headless chromium's software WebGL`);
    lines.push("| profile | backing store | smallest text, CSS px | smallest tap target, CSS px | work | work 4x " +
      "throttled | fps | resolution scale chosen |");
    lines.push("|---|---|---|---|---|---|---|---|");
    lines.push(...rows);
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(lines.join("\n"));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
