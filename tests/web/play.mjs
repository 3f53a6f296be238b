// Plays the web build as a phone player would, in headless Chromium driven through its DevTools protocol:
// the menu shows, PLAY reaches the village, the player walks to the tractor with the on-screen joystick, gets in
// with ENTER, drives 20 m with GAS and gets out; then a settings change survives a reload of the page. The game's
// state is read through the page's villageDump(); a screenshot of each step goes to the output folder.
//   node play.mjs URL OUTPUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node play.mjs URL OUTPUT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
const report = {};
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures++;
  return condition;
}

const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: 'new',
  // A fresh profile; no background traffic (this machine has no network beyond loopback); WebGL2 on the
  // software rasteriser, as a machine without a GPU has it.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
    // Chromium refuses to start as root with its sandbox; the players' browsers never run as root.
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  userDataDir: fs.mkdtempSync(path.join(outDir, 'profile-')),
});

const page = await browser.newPage();
// A phone held sideways.
await page.setViewport({ width: 915, height: 412, isMobile: true, hasTouch: true, isLandscape: true,
  deviceScaleFactor: 1 });
const log = [];
page.on('console', (message) => log.push(message.text()));
page.on('pageerror', (error) => log.push(`pageerror: ${error.message}`));

const dump = () => page.evaluate(() => window.villageDump());
const rectOf = (objectPath) => page.evaluate((p) => window.villageScreenRect(p), objectPath);
const shot = (name) => page.screenshot({ path: path.join(outDir, `${name}.png`) });

async function waitFor(what, predicate, seconds) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const state = await dump();
    if (predicate(state)) return state;
    await sleep(250);
  }
  check(false, `${what} within ${seconds} s`);
  return null;
}

async function tap(objectPath) {
  const rect = await rectOf(objectPath);
  if (!check(rect.found && rect.active, `${objectPath} is on the screen`)) return;
  await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Holds a touch on an object; `dx`, `dy` drag it from its centre (pixels) while held.
async function hold(objectPath, seconds, dx = 0, dy = 0, until = null) {
  const rect = await rectOf(objectPath);
  if (!check(rect.found && rect.active, `${objectPath} is on the screen`)) return null;
  const x = rect.x + rect.width / 2;
  const y = rect.y + rect.height / 2;
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 5; step++) {
    await page.touchscreen.touchMove(x + (dx * step) / 5, y + (dy * step) / 5);
    await sleep(30);
  }
  const end = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < end) {
    await sleep(200);
    if (until) {
      state = await dump();
      if (until(state)) break;
    }
  }
  await page.touchscreen.touchEnd();
  return state;
}

const objectAt = (state, objectPath) => state.objects.find((o) => o.path === objectPath && o.scene !== 'DontDestroyOnLoad');
const component = (object, type) => object && object.components.find((c) => c.type === type);
const currentVehicle = (state) => {
  const roster = state.objects.find((o) => component(o, 'VehicleManager'));
  return roster ? component(roster, 'VehicleManager').currentVehicle : null;
};
const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

try {
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.villageReady === true', { timeout: 120000 });
  let state = await waitFor('the main menu shows', (s) => s.activeScene && s.activeScene.name === 'MainMenu', 30);
  console.log(`menu after ${((Date.now() - started) / 1000).toFixed(1)} s`);
  await sleep(1000);
  await shot('1-menu');

  await tap('MenuCanvas/PlayButton');
  state = await waitFor('PLAY reaches the village', (s) => s.activeScene && s.activeScene.name === 'Village' &&
    objectAt(s, 'OnFootCanvas/FixedJoystick'), 90);
  await sleep(3000);  // the loading screen's hand-over and the camera's re-find
  await shot('2-village');
  // The village's frame in the browser, standing at the spawn point: the whole frame, its drawing, the game.
  await page.evaluate(() => window.villageFrameStats());
  await sleep(5000);
  report.villageFrame = await page.evaluate(() => window.villageFrameStats());
  console.log(`village frame in the browser: ${JSON.stringify(report.villageFrame)}`);

  // Walk forward with the joystick until the enter button offers a vehicle.
  state = await hold('OnFootCanvas/FixedJoystick', 20, 0, -60,
    (s) => objectAt(s, 'OnFootCanvas/EnterButton')?.activeInHierarchy);
  await sleep(500);
  state = await dump();
  check(objectAt(state, 'OnFootCanvas/EnterButton')?.activeInHierarchy, 'walking up to a vehicle shows ENTER');
  await shot('3-walked-up');

  await tap('OnFootCanvas/EnterButton');
  state = await waitFor('ENTER puts the player in a vehicle', (s) => currentVehicle(s) &&
    objectAt(s, 'DrivingCanvas/AccelerateButton')?.activeInHierarchy, 15);
  const vehiclePath = state && currentVehicle(state);
  console.log(`driving ${vehiclePath}`);
  await shot('4-in-vehicle');

  if (vehiclePath) {
    const start = objectAt(state, vehiclePath).position;
    state = await hold('DrivingCanvas/AccelerateButton', 30, 0, 0,
      (s) => distance(objectAt(s, vehiclePath).position, start) >= 20);
    state = await dump();
    const driven = distance(objectAt(state, vehiclePath).position, start);
    check(driven >= 20, `GAS drives the vehicle 20 m (drove ${driven.toFixed(1)} m)`);
    await shot('5-driven');
    await sleep(1500);  // roll to a stop under the brakes
    await tap('DrivingCanvas/ExitButton');
    state = await waitFor('EXIT puts the player back on foot', (s) => !currentVehicle(s) &&
      objectAt(s, 'OnFootCanvas/FixedJoystick')?.activeInHierarchy, 15);
    await sleep(1000);
    await shot('6-out');
  }

  // A settings change survives a reload: the steering scheme, chosen in the menu's settings panel.
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.villageReady === true', { timeout: 120000 });
  await waitFor('the menu shows again', (s) => s.activeScene && s.activeScene.name === 'MainMenu', 30);
  await sleep(500);
  await tap('MenuCanvas/SettingsButton');
  await sleep(500);
  await tap('MenuCanvas/SettingsPanel/SteeringChoice');
  await page.waitForFunction('(window.Module.villageSettingsSynced || 0) > 0', { timeout: 10000 })
    .catch(() => check(false, 'the choice is written to the browser storage'));
  await shot('7-steering-chosen');
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.villageReady === true', { timeout: 120000 });
  await waitFor('the menu shows after the reload', (s) => s.activeScene && s.activeScene.name === 'MainMenu', 30);
  const saved = await page.evaluate(() => {
    const file = '/home/web_user/.config/village/settings.json';
    return Module.FS.analyzePath(file).exists ? JSON.parse(Module.FS.readFile(file, { encoding: 'utf8' })) : {};
  });
  check(saved.controlType === 'steering', `the steering scheme survives a reload (read back "${saved.controlType}")`);

  // The desktop's wheel-model benchmark, compiled for the browser, beside the desktop's own figures.
  const benchPage = await browser.newPage();
  await benchPage.goto(new URL('wheel-bench.html', url).href, { waitUntil: 'load' });
  await benchPage.waitForFunction('window.benchReport !== undefined', { timeout: 300000 });
  report.wheelModelBrowser = await benchPage.evaluate(() => window.benchReport.benchmarks.map(
    (b) => ({ name: b.name, msPerStep: b.real_time, meanSpeed: b.mean_speed })));
  if (process.env.NATIVE_WHEEL_BENCH) {
    const native = JSON.parse(fs.readFileSync(process.env.NATIVE_WHEEL_BENCH, 'utf8')).benchmarks;
    report.wheelModelRatio = report.wheelModelBrowser.map((b) => {
      const desktop = native.find((n) => n.name === b.name);
      return { name: b.name, browserMs: b.msPerStep, desktopMs: desktop?.real_time,
               ratio: desktop ? b.msPerStep / desktop.real_time : null };
    });
  }
  console.log(`wheel model, browser vs desktop: ${JSON.stringify(report.wheelModelRatio ?? report.wheelModelBrowser)}`);
  await shot('8-after-reload');
} catch (error) {
  check(false, `the run went through (${error.message})`);
} finally {
  fs.writeFileSync(path.join(outDir, 'console.log'), log.join('\n') + '\n');
  fs.writeFileSync(path.join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  await browser.close();
}
console.log(failures === 0 ? 'web: every step passed' : `web: ${failures} step(s) failed`);
process.exit(failures === 0 ? 0 : 1);
