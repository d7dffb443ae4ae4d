// Prints the browser build's figures (it asserts nothing): the first download as a gzip-ing server sends it,
// split into code, data and music; the time from page load to the first views; the game's own work per frame
// on the largest level; and the frame rate at device scale 1.
//   node budgets.js BUILD_DIR
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { decode } = require("./png.js");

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

async function throwBird(page, context) {
  // Calls the bird, then pulls it back and lets go.
  const left = (844 - 390 * 16 / 9) / 2;
  await page.touchscreen.tap(422, 117);
  await page.waitForTimeout(3000);
  const seat = { x: left + 0.1664 * 693.33, y: 0.6823 * 390 };
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [seat] });
  for (let i = 1; i <= 10; i++) {
    await page.waitForTimeout(30);
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove", touchPoints: [{ x: seat.x - 4.4 * i, y: seat.y + 1.2 * i }],
    });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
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

    // The largest level, at device scale 3 (the phone) and 1.
    const site2 = await serve(buildDir);
    const largest = largestLevel();
    for (const scale of [3, 1]) {
      const levelProfile = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-budget-"));
      context = await launch(levelProfile, { scale });
      ({ page } = await openPage(context, `${site2.url}?seed=1&level=${largest.level}`));
      await page.waitForTimeout(4000);
      await throwBird(page, context);
      const f = await frameFigures(page, 5);
      const fps = 1000 / median(f.intervals);
      lines.push(`level ${largest.level} (${largest.objects} objects), device scale ${scale}: game work per frame ` +
        `median ${median(f.work).toFixed(2)} ms, p95 ${percentile(f.work, 0.95).toFixed(2)} ms (budget 2 ms); ` +
        `frame interval median ${median(f.intervals).toFixed(1)} ms (${fps.toFixed(0)} fps), ` +
        `p95 ${percentile(f.intervals, 0.95).toFixed(1)} ms`);
      await page.screenshot({ path: path.join(buildDir, `../web-test/largest-level-scale-${scale}.png`) });
      await context.close();
      fs.rmSync(levelProfile, { recursive: true, force: true });
    }
    site2.server.close();
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(lines.join("\n"));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
