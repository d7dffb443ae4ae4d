// Plays the browser build as phones and a tablet would, by touch, on each profile of PROFILES: the canvas
// draws at the device's pixel density, the view reaches every edge, and each button of the consent, start
// view, map and level panels, tapped where it is drawn, does its job. The first profile also wins level 1,
// keeps the progress over a reload and opens a social address; the upright phone checks the "turn your
// phone" hold. Screenshots of each step go to the artefact folder.
//   node play.test.js BUILD_DIR ARTEFACT_DIR
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { decode } = require("./png.js");
const { PROFILES, canvasSize, inventory, objectInView, framesRun, button, shows, hides, resting } = require("./game.js");

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(__dirname, "../../build/web-test"));
const settings = JSON.parse(fs.readFileSync(path.join(__dirname, "../../assets/settings/build.json"), "utf8"));

const MAX_LONG_SIDE = 2560;

// What a view looks like at a few points, as fractions of the view: colour and how far each channel may stray.
const LOOKS = {
  capital: [[{ fx: 0.5, fy: 0.077 }, [70, 96, 148]], [{ fx: 0.75, fy: 0.05 }, [69, 94, 146]]],  // episode 3's sky
};

function near(rgb, want, tolerance = 30) {
  return rgb.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}
const inView = (view, { fx, fy }) => ({ x: view.x + fx * view.w, y: view.y + fy * view.h });

// With KROVNIK_README_PICTURES=DIR the first profile plays at the full device density and writes the README's
// pictures of these steps there.
const readmeDir = process.env.KROVNIK_README_PICTURES ? path.resolve(process.env.KROVNIK_README_PICTURES) : null;
const README_PICTURES = {
  "start-view": ["start.png", "phone.png"], map: ["map.png"], "level-1-seated": ["level.png"],
  "level-1-flight": ["flight.png"], "level-1-won": ["win.png"],
};

async function screenshot(page, profile, name) {
  profile.shot = (profile.shot || 0) + 1;
  const file = `${profile.name}-${String(profile.shot).padStart(2, "0")}-${name}.png`;
  const buffer = await page.screenshot({ path: path.join(artefacts, file) });
  if (readmeDir && profile === PROFILES[0] && README_PICTURES[name]) {
    README_PICTURES[name].forEach((picture) => fs.writeFileSync(path.join(readmeDir, picture), buffer));
  }
  return buffer;
}

async function look(page) {
  return decode(await page.screenshot({ scale: "css" }));
}

async function matches(page, name) {
  const { view } = await inventory(page);
  const img = await look(page);
  return LOOKS[name].every(([p, rgb]) => { const q = inView(view, p); return near(img.at(q.x, q.y), rgb); });
}

// Waits until `test` of the UI's inventory holds; on time-out keeps a screenshot and names what was shown.
async function waitFor(page, profile, what, test, { timeout = 30000, onMiss } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const inv = await inventory(page);
    if (test(inv)) {
      return inv;
    }
    if (Date.now() > until) {
      await screenshot(page, profile, `missing-${what.replace(/\W+/g, "-")}`);
      const shown = inv.buttons.filter((b) => b.interactable).map((b) => `${b.parent}/${b.name}`).join(", ");
      throw new Error(`${profile.name}: ${what} did not show (buttons: ${shown})`);
    }
    if (onMiss) {
      await onMiss(inv);
    }
    await page.waitForTimeout(200);
  }
}

// Taps a button at the middle of where it is drawn, once it has come to rest (panels pop in), then waits
// until `then` holds.
async function press(page, profile, ref, then, thenWhat) {
  const inv = await waitFor(page, profile, ref, resting(ref));
  const b = button(inv, ref);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  await waitFor(page, profile, `${thenWhat} after ${ref}`, then);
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

// The backing store is the CSS size times the device scale, held to the cap on the long side.
async function checkBackingStore(page, profile) {
  const c = await canvasSize(page);
  assert.strictEqual(c.cssWidth, page.viewportSize().width, `${profile.name}: the canvas does not fill the page`);
  assert.strictEqual(c.cssHeight, page.viewportSize().height, `${profile.name}: the canvas does not fill the page`);
  const scale = Math.max(1, Math.min(profile.scale, MAX_LONG_SIDE / Math.max(c.cssWidth, c.cssHeight)));
  const want = [Math.floor(c.cssWidth * scale), Math.floor(c.cssHeight * scale)];
  assert.ok(Math.abs(c.width - want[0]) <= 1 && Math.abs(c.height - want[1]) <= 1,
    `${profile.name}: backing store ${c.width}x${c.height}, not ${want[0]}x${want[1]}`);
  return c;
}

// No black bars: the pixels along every edge of the page are drawn by the game.
async function checkNoBars(page, profile, viewName) {
  const img = await look(page);
  const black = [];
  const n = 24;
  for (let i = 0; i < n; i++) {
    const x = (img.width - 1) * (i + 0.5) / n, y = (img.height - 1) * (i + 0.5) / n;
    for (const [px, py] of [[x, 0], [x, img.height - 1], [0, y], [img.width - 1, y]]) {
      if (Math.max(...img.at(px, py)) <= 8) {
        black.push(`${Math.round(px)},${Math.round(py)}`);
      }
    }
  }
  assert.deepStrictEqual(black, [], `${profile.name}: black at the edges of the ${viewName}`);
}

async function consent(page, profile) {
  await waitFor(page, profile, "the consent view", shows("MainPanel/AgreeButton", "MainPanel/DeclineButton"));
  await screenshot(page, profile, "consent");
  const panel = profile.consent === "AgreeButton" ? "YesPanel" : "NoPanel";
  await press(page, profile, `MainPanel/${profile.consent}`, shows(`${panel}/CloseButton`), "the answer's panel");
  await screenshot(page, profile, "consent-answered");
  await press(page, profile, `${panel}/CloseButton`, shows("StartView/PlayEpisode1"), "the start view");
  await screenshot(page, profile, "start-view");
}

// Every button of the start view's settings, the map and the level panels, back to the map.
async function panels(page, profile) {
  await press(page, profile, "StartView/SettingsBtn", shows("SettingsView/CloseBtn"), "the settings");
  await screenshot(page, profile, "settings");
  await press(page, profile, "SettingsView/CloseBtn", hides("SettingsView/CloseBtn"), "the start view");
  await press(page, profile, "StartView/PlayEpisode1", shows("Buttons/1", "UI/MapReturnBtn"), "the map");
  await checkNoBars(page, profile, "map");
  await screenshot(page, profile, "map");
  await press(page, profile, "UI/MapReturnBtn", shows("StartView/PlayEpisode1"), "the start view");
  await press(page, profile, "StartView/PlayEpisode1", shows("Buttons/1"), "the map");
  await press(page, profile, "Buttons/1", shows("ConfirmationView/PlayBtn"), "the level's panel");
  await screenshot(page, profile, "level-panel");
  await press(page, profile, "ConfirmationView/CloseBtn", hides("ConfirmationView/PlayBtn"), "the map");
  await press(page, profile, "Buttons/1", shows("ConfirmationView/PlayBtn"), "the level's panel");
  await press(page, profile, "ConfirmationView/PlayBtn", shows("GameView/PauseBtn"), "the level");
  await page.waitForTimeout(1500);  // the fade from the map
  await checkNoBars(page, profile, "level");
  await screenshot(page, profile, "level");
  await press(page, profile, "GameView/PauseBtn", shows("PauseView/ResumeBtn", "PauseView/LeaveBtn"), "the pause view");
  await screenshot(page, profile, "paused");
  await press(page, profile, "PauseView/SettingsBtn", shows("SettingsView/CloseBtn"), "the settings");
  await press(page, profile, "SettingsView/CloseBtn", hides("SettingsView/CloseBtn"), "the pause view");
  await press(page, profile, "PauseView/ResumeBtn", shows("GameView/PauseBtn"), "the level");
  await press(page, profile, "GameView/PauseBtn", shows("PauseView/LeaveBtn"), "the pause view");
  await press(page, profile, "PauseView/LeaveBtn", shows("Buttons/1", "UI/MapReturnBtn"), "the map");
}

// Level 1 won with one pull, the progress kept over a reload, a social button that opens its address, and
// a level of another episode opened at once.
async function fullWalk(page, context, profile, url) {
  await press(page, profile, "StartViewSocial/Instagram", () => true, "nothing");
  await page.waitForFunction(() => window.krovnikOpened.length > 0, null, { timeout: 10000 });
  const opened = await page.evaluate(() => window.krovnikOpened);
  assert.deepStrictEqual(opened.map((o) => o.address), [`instagram://user?username=${settings.InstagramUserName}`]);
  assert.ok(opened[0].active, "the address was opened outside the tap, where a popup blocker stops it");
  for (const other of context.pages().filter((p) => p !== page)) {
    await other.close();
  }
  await page.bringToFront();  // a page left behind the opened one gets its frames throttled
  await panels(page, profile);
  let inv = await inventory(page);
  assert.ok(!button(inv, "Buttons/2"), "level 2 is open before level 1 was won");
  await press(page, profile, "Buttons/1", shows("ConfirmationView/PlayBtn"), "the level's panel");
  await press(page, profile, "ConfirmationView/PlayBtn", shows("GameView/PauseBtn"), "the level");
  await page.waitForTimeout(3000);
  inv = await inventory(page);
  await page.touchscreen.tap(inv.view.x + inv.view.w / 2, inv.view.y + inv.view.h * 0.3);  // calls the first bird
  await page.waitForTimeout(3000);
  await screenshot(page, profile, "level-1-seated");
  // This pull (1.5 units left and down of the seat) clears level 1.
  const seat = await objectInView(page, "Seat");
  assert.ok(seat, "no slingshot seat in the level");
  const k = inv.view.h / 390;
  const cdp = await context.newCDPSession(page);
  await drag(page, cdp, seat, { x: seat.x - 40.8 * k, y: seat.y + 14.7 * k });
  await page.waitForTimeout(700);
  await screenshot(page, profile, "level-1-flight");
  // A won level may bring an advert first: close it, as a player would.
  await waitFor(page, profile, "the win view", shows("GameOverView/NextBtn"), {
    timeout: 60000,
    onMiss: async (shown) => {
      if (button(shown, "[Interstitial]/Close")) {
        await screenshot(page, profile, "advert");
        await press(page, profile, "[Interstitial]/Close", hides("[Interstitial]/Close"), "the advert closed");
      }
    },
  });
  await page.waitForTimeout(1500);  // the score counts up; the progress reaches IndexedDB after its frame
  if (button(await inventory(page), "[Interstitial]/Close")) {  // the advert may come over the win view
    await screenshot(page, profile, "advert");
    await press(page, profile, "[Interstitial]/Close", shows("GameOverView/NextBtn"), "the win view");
    await page.waitForTimeout(1000);
  }
  await screenshot(page, profile, "level-1-won");

  // Same profile, a new page load: the stored progress opens level 2.
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  await press(page, profile, "StartView/PlayEpisode1", shows("Buttons/2"), "level 2 open on the map");
  await screenshot(page, profile, "map-after-reload");

  // A level of another episode, opened at once: its own backgrounds show (this browser decodes on the
  // page's thread, so a picture must not wait for a worker that is not there).
  await page.goto(`${url}&level=84`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  const until = Date.now() + 30000;
  while (!(await matches(page, "capital"))) {
    assert.ok(Date.now() < until, "episode 3's backgrounds did not show");
    await page.waitForTimeout(250);
  }
  await checkNoBars(page, profile, "level 84");
  await screenshot(page, profile, "level-84");

  // A notch on the left and rounded corners: the pause button, pinned to the top-left corner, moves inside
  // them, and back when they are gone.
  const before = await waitFor(page, profile, "the level", shows("GameView/PauseBtn"));
  const cdp84 = await context.newCDPSession(page);
  const insets = { left: 48, right: 24, top: 12, bottom: 20 };
  await cdp84.send("Emulation.setSafeAreaInsetsOverride", { insets });
  const pause = (inv) => button(inv, "GameView/PauseBtn");
  const moved = await waitFor(page, profile, "the pause button inside the safe area",
    (inv) => pause(inv) && Math.abs(pause(inv).x - pause(before).x - insets.left) < 1.5);
  assert.ok(Math.abs(pause(moved).y - pause(before).y - insets.top) < 1.5,
    `${profile.name}: the pause button is at y ${pause(moved).y}, not ${pause(before).y + insets.top}`);
  await screenshot(page, profile, "level-84-safe-area");
  await cdp84.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
  await waitFor(page, profile, "the pause button back at its edge",
    (inv) => pause(inv) && Math.abs(pause(inv).x - pause(before).x) < 1.5);
}

// Upright, the game waits behind the hint; turned, it goes on; upright again, it stops where it was.
async function uprightWalk(page, profile) {
  const held = async (what) => {
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    const text = await page.evaluate(() => document.getElementById("turn").innerText);
    assert.ok(/Turn your phone/.test(text), `${profile.name}: the hint says "${text}"`);
    const before = await framesRun(page);
    await page.waitForTimeout(1000);
    assert.strictEqual(await framesRun(page), before, `${profile.name}: the game ran on ${what}`);
    await checkNoBars(page, profile, "turn hint");
    await screenshot(page, profile, `turn-hint-${what.replace(/\W+/g, "-")}`);
  };
  const turn = async (width, height) => {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(300);
  };
  await held("at the start");
  await turn(profile.height, profile.width);
  await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
  await checkBackingStore(page, profile);
  await consent(page, profile);
  await turn(profile.width, profile.height);
  await held("the start view");
  await turn(profile.height, profile.width);
  const before = await framesRun(page);
  await waitFor(page, profile, "the start view again", shows("StartView/PlayEpisode1"));
  await page.waitForTimeout(500);
  assert.ok((await framesRun(page)) > before, `${profile.name}: the game did not go on when turned back`);
  await checkBackingStore(page, profile);
  await screenshot(page, profile, "turned-back");
}

async function runProfile(profile, site) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-profile-"));
  const fullUrl = `${site.url}?seed=1&resolution=full`;
  const context = await launch(dir, profile);
  const started = Date.now();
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
    // At full density the canvas must be CSS size x device scale. Headless chromium draws WebGL in software,
    // so the walks then run as the page chooses (the resolution steps down, and input must still land), save
    // the upright one, which is short, and the README's pictures.
    const full = profile.walk === "upright" || (readmeDir && profile === PROFILES[0]);
    const url = full ? fullUrl : `${site.url}?seed=1`;
    let page = await open(context, fullUrl);
    // The game's window exists once the stored settings are read: the canvas then has its own size.
    const sized = () => page.waitForFunction(() => document.getElementById("canvas").width !== 300, null,
      { timeout: 30000 });
    await sized();
    if (profile.walk === "upright") {
      await uprightWalk(page, profile);
    } else {
      await checkBackingStore(page, profile);
      if (!full) {
        await waitFor(page, profile, "the consent view", shows("MainPanel/AgreeButton"));
        await screenshot(page, profile, "full-density");
        page = await open(context, url);
        await sized();
      }
      await consent(page, profile);
      await checkNoBars(page, profile, "start view");
      if (profile.walk === "full") {
        await fullWalk(page, context, profile, url);
      } else {
        await panels(page, profile);
      }
    }
    console.log(`${profile.name}: passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  fs.rmSync(artefacts, { recursive: true, force: true });
  fs.mkdirSync(artefacts, { recursive: true });
  const only = process.env.KROVNIK_WEB_PROFILES ? process.env.KROVNIK_WEB_PROFILES.split(",") : null;
  const site = await serve(buildDir);
  try {
    for (const profile of PROFILES.filter((p) => !only || only.includes(p.name))) {
      await runProfile(profile, site);
    }
  } finally {
    site.server.close();
  }
  console.log(`web test passed; screenshots in ${artefacts}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
