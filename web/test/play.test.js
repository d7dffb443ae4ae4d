// Plays the browser build as a phone would: consent, episode 1, level 1 won with one pull, progress kept over a
// reload, and a social button that opens its address. Screenshots of each step go to the artefact folder.
//   node play.test.js BUILD_DIR ARTEFACT_DIR
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { decode } = require("./png.js");

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(__dirname, "../../build/web-test"));
const settings = JSON.parse(fs.readFileSync(path.join(__dirname, "../../assets/settings/build.json"), "utf8"));

// The view fills the 844x390 page. Places are fractions of its middle 16:9 part: the UI matches the height,
// so what is centred stands there as it did when the view was letter-boxed, and what is anchored to the right
// edge stands `RIGHT` further right; the camera and the world stand where they stood.
const VIEW = { width: 390 * 16 / 9, height: 390, left: (844 - 390 * 16 / 9) / 2 };
const RIGHT = VIEW.left;
const at = (fx, fy) => ({ x: VIEW.left + fx * VIEW.width, y: fy * VIEW.height });
const atRight = (fx, fy) => ({ x: at(fx, fy).x + RIGHT, y: fy * VIEW.height });
const PLACES = {
  agree: at(0.27, 0.81),
  continue: at(0.5, 0.69),
  episode1: at(0.239, 0.57),
  instagram: atRight(0.872, 0.887),
  level1: { x: 237, y: 101 },
  play: at(0.5, 0.554),
  sky: at(0.5, 0.3),
  advertClose: atRight(0.9515, 0.082),
};
// The first bird sits in the middle of the bands; this pull (1.5 units left and down of it) clears level 1.
const SEAT = at(0.1664, 0.6823);
const PULL_TO = { x: SEAT.x - 40.8, y: SEAT.y + 14.7 };

// What a view looks like at a few points (CSS pixels): colour and how far each channel may stray.
const LOOKS = {
  consent: [[{ x: 210, y: 322 }, [87, 166, 82]]],  // the green Agree button, left of its label
  startView: [[{ x: 568 + RIGHT, y: 350 }, [130, 93, 182]]],  // the purple share button, beside its glyph
  map: [[{ x: 594, y: 112 }, [114, 117, 124]], [{ x: 420, y: 60 }, [76, 105, 131]]],  // level 7 locked, the dusk sky
  advert: [[{ x: 722 + RIGHT, y: 32 }, [194, 78, 78]]],  // the red close button
  won: [[{ x: 420, y: 97 }, [124, 195, 118]], [{ x: 420, y: 175 }, [248, 194, 67]]],  // green header, gold star
  capital: [[{ x: 420, y: 30 }, [70, 96, 148]], [{ x: 600, y: 20 }, [69, 94, 146]]],  // episode 3's evening sky
};
const level2Open = (img) => near(img.at(287, 112), [188, 115, 44]);  // orange as level 1 was, not grey

function near(rgb, want, tolerance = 30) {
  return rgb.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}

let shot = 0;
async function screenshot(page, name) {
  const buffer = await page.screenshot({ path: path.join(artefacts, `${String(++shot).padStart(2, "0")}-${name}.png`) });
  return buffer;
}

async function look(page) {
  const buffer = await page.screenshot({ scale: "css" });
  if (process.env.KROVNIK_LOOK_DUMP) fs.writeFileSync(process.env.KROVNIK_LOOK_DUMP, buffer);
  return decode(buffer);
}

async function waitForLook(page, name, { timeout = 30000, onMiss } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const img = await look(page);
    if (LOOKS[name].every(([p, rgb]) => near(img.at(p.x, p.y), rgb))) {
      return;
    }
    if (Date.now() > until) {
      await screenshot(page, `missing-${name}`);
      throw new Error(`the ${name} view did not show`);
    }
    if (onMiss) {
      await onMiss(img);
    }
    await page.waitForTimeout(250);
  }
}

async function tap(page, place) {
  await page.touchscreen.tap(place.x, place.y);
}

// A finger drag in small steps, as a thumb pulls the bands.
async function drag(page, cdp, from, to) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [from] });
  for (let i = 1; i <= 10; i++) {
    await page.waitForTimeout(30);
    const p = { x: from.x + (to.x - from.x) * i / 10, y: from.y + (to.y - from.y) * i / 10 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [p] });
  }
  await page.waitForTimeout(100);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function open(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  return page;
}

async function main() {
  fs.rmSync(artefacts, { recursive: true, force: true });
  fs.mkdirSync(artefacts, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-profile-"));
  const site = await serve(buildDir);
  const url = `${site.url}?seed=1`;
  let context = await launch(profile);
  try {
    // Which addresses the page asks the browser to open, and whether a tap was still active then.
    await context.addInitScript(() => {
      window.krovnikOpened = [];
      const open = window.open.bind(window);
      window.open = (address, ...rest) => {
        window.krovnikOpened.push({ address, active: navigator.userActivation.isActive });
        return open(address, ...rest);
      };
    });
    let page = await open(context, url);
    await waitForLook(page, "consent");
    await screenshot(page, "consent");
    await tap(page, PLACES.agree);
    await page.waitForTimeout(500);
    await screenshot(page, "consent-thanks");
    await tap(page, PLACES.continue);
    await waitForLook(page, "startView");
    await screenshot(page, "start-view");

    await tap(page, PLACES.instagram);
    await page.waitForFunction(() => window.krovnikOpened.length > 0, null, { timeout: 10000 });
    const opened = await page.evaluate(() => window.krovnikOpened);
    assert.deepStrictEqual(opened.map((o) => o.address), [`instagram://user?username=${settings.InstagramUserName}`]);
    assert.ok(opened[0].active, "the address was opened outside the tap, where a popup blocker stops it");
    for (const other of context.pages().filter((p) => p !== page)) {
      await other.close();
    }

    await tap(page, PLACES.episode1);
    await waitForLook(page, "map");
    assert.ok(!level2Open(await look(page)), "level 2 is open before level 1 was won");
    await screenshot(page, "episode-1");
    await tap(page, PLACES.level1);
    await page.waitForTimeout(1000);
    await screenshot(page, "level-1-dialog");
    await tap(page, PLACES.play);
    await page.waitForTimeout(3000);
    await tap(page, PLACES.sky);  // calls the first bird to the slingshot
    await page.waitForTimeout(3000);
    await screenshot(page, "level-1-seated");
    const cdp = await context.newCDPSession(page);
    await drag(page, cdp, SEAT, PULL_TO);
    await page.waitForTimeout(700);
    await screenshot(page, "level-1-flight");
    // A won level may bring an advert first: close it, as a player would.
    await waitForLook(page, "won", {
      timeout: 60000,
      onMiss: async (img) => {
        if (LOOKS.advert.every(([p, rgb]) => near(img.at(p.x, p.y), rgb))) {
          await screenshot(page, "advert");
          await tap(page, PLACES.advertClose);
          await page.waitForTimeout(1000);
        }
      },
    });
    await screenshot(page, "level-1-won");
    // The progress reaches IndexedDB after the frame that stored it; give the write a moment.
    await page.waitForTimeout(1500);

    // Same profile, a new page load: the stored progress opens level 2.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
    await waitForLook(page, "startView");
    await tap(page, PLACES.episode1);
    await waitForLook(page, "map");
    await screenshot(page, "episode-1-after-reload");
    assert.ok(level2Open(await look(page)), "level 2 is still locked after the reload");

    // A level of another episode, opened at once: its own backgrounds show (this browser decodes on the
    // page's thread, so a picture must not wait for a worker that is not there).
    await page.goto(`${url}&level=84`);
    await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
    await waitForLook(page, "capital");
    await screenshot(page, "level-84");
    console.log(`web test passed; screenshots in ${artefacts}`);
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
