// The browser build's tests: Debian's chromium, headless, driven over the DevTools protocol,
// emulating a phone (800x360 CSS pixels at device pixel ratio 3, touch, mobile), in landscape and
// in portrait. The game is played by touch events alone: with ?guide=LEVEL:PATH the autoplay bot
// in the page says which touches a thumb would make ("guide begin|move|end F X Y" on the
// console), and this test performs them with Input.dispatchTouchEvent at the canvas's own
// coordinates.
//
//   node tests/web/run.js [--site DIR] [--shots DIR]
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const { brightnessSpread } = require("./png");

const root = path.resolve(__dirname, "..", "..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const site = path.resolve(option("--site", path.join(root, "build", "web", "site")));
const shots = path.resolve(option("--shots", path.join(root, "build", "web", "tests", "shots")));
const LANDSCAPE = { width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const PORTRAIT = { ...LANDSCAPE, width: 360, height: 800, isLandscape: false };
const PHONE_AGENT = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36";

function findChromium() {
  if (process.env.EH_CHROMIUM) return process.env.EH_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (error) { /* next */ }
  }
  throw new Error("no chromium on PATH (tools/install-deps --web installs Debian's)");
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png", ".txt": "text/plain" };

function serve() {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const TAP_MS = 120;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A page of the game with its console kept, its errors counted and its guide lines performed.
class GamePage {
  constructor(page, client) {
    this.page = page;
    this.client = client;
    this.lines = [];
    this.errors = [];
    this.points = new Map();
    this.began = new Map();
    this.queue = Promise.resolve();
    page.on("console", (message) => this.onConsole(message));
    page.on("pageerror", (error) => this.errors.push("page error: " + error.message));
  }

  static async open(browser, viewport) {
    const page = await browser.newPage();
    await page.emulate({ viewport, userAgent: PHONE_AGENT });
    return new GamePage(page, await page.createCDPSession());
  }

  onConsole(message) {
    const text = message.text();
    this.lines.push(text);
    if (process.env.EH_WEB_VERBOSE && !text.startsWith("guide ")) console.log("  page: " + text);
    if (message.type() === "error") this.errors.push(text);
    const guide = /^guide (begin|move|end) (\d+) (-?[\d.]+) (-?[\d.]+)$/.exec(text);
    if (guide) {
      const [, phase, finger, x, y] = guide;
      this.queue = this.queue.then(() => this.touch(phase, Number(finger), Number(x), Number(y)))
        .catch((error) => this.errors.push("touch: " + error.message));
    }
  }

  /// Screen pixels (bottom left) to the page's CSS pixels (top left).
  toPage(x, y) {
    const { ratio, height } = this.canvas;
    return { x: x / ratio, y: (height - y) / ratio };
  }

  async touch(phase, finger, x, y) {
    const point = { ...this.toPage(x, y), id: finger, radiusX: 4, radiusY: 4, force: 1 };
    const send = (type) => this.client.send("Input.dispatchTouchEvent",
      { type, touchPoints: [...this.points.values()] });
    if (phase === "begin") {
      this.points.set(finger, point);
      this.began.set(finger, Date.now());
      return send("touchStart");
    }
    if (!this.points.has(finger)) return;
    // A thumb's tap lasts a tenth of a second: the game sees the finger down for a few frames.
    if (phase === "end") await sleep(Math.max(0, this.began.get(finger) + TAP_MS - Date.now()));
    const last = this.points.get(finger);
    if (phase === "move" || last.x !== point.x || last.y !== point.y) {
      this.points.set(finger, point);
      await send("touchMove");
    }
    if (phase === "end") {
      // The protocol releases a finger by leaving it out of the next event: a touchMove with the
      // fingers still down, or a touchEnd with none.
      this.points.delete(finger);
      await send(this.points.size ? "touchMove" : "touchEnd");
    }
  }

  async load(url) {
    this.lines.length = 0;
    this.points.clear();
    await this.page.goto(url, { waitUntil: "load" });
    await this.page.waitForFunction("window.Module && Module.ehFirstFrameAt", { timeout: 60000 });
    this.canvas = await this.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      return { ratio: canvas.width / canvas.clientWidth, height: canvas.height };
    });
  }

  async waitForLine(pattern, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const line = this.lines.find((text) => pattern.test(text));
      if (line) return line;
      if (Date.now() > deadline) throw new Error(`no console line ${pattern} within ${seconds} s; last lines:\n  ` + this.lines.slice(-8).join("\n  "));
      await sleep(100);
    }
  }

  async picture(name) {
    // Two animation frames so that the picture is the one after the last touch.
    await this.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const png = Buffer.from(await this.page.screenshot({ type: "png" }));
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, name + ".png"), png);
    return png;
  }
}

function expectPicture(png, what) {
  const spread = brightnessSpread(png);
  if (spread < 8) throw new Error(`${what}: the picture is blank (brightness spread ${spread.toFixed(1)})`);
}

function expectNoErrors(game, what) {
  if (game.errors.length) throw new Error(`${what}: console errors:\n  ` + game.errors.join("\n  "));
}

const results = [];
async function check(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push({ name, ok: true, seconds: (Date.now() - start) / 1000 });
    console.log(`ok    ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}\n      ${error.message}`);
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no site in ${site}: ./play web --build-only`);
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const profile = fs.mkdtempSync(path.join(require("os").tmpdir(), "eh-web-"));
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, userDataDir: profile });
  const game = await GamePage.open(browser, LANDSCAPE);
  try {
    await check("landscape: the menu appears with its level cards, no console error", async () => {
      await game.load(base + "?guide=1:scenario1-win&graphics=low");
      expectPicture(await game.picture("web-menu"), "menu");
      await game.waitForLine(/autoplay: tap Canvas\/LevelSelectPanel\/Level1Button/, 30);
      expectPicture(await game.picture("web-menu-levels"), "level cards");
      expectNoErrors(game, "menu");
    });
    await check("landscape: level 1 entered, walked and aimed by touch alone (two sticks at once)", async () => {
      await game.waitForLine(/Scene 1 Level1 loaded/, 60);
      // Each step ends only once the game, moved by the dispatched touches, got there: the walk
      // with the movement stick, then the look with the camera stick until the choice shows.
      await game.waitForLine(/autoplay: step 2: /, 90);
      await game.waitForLine(/autoplay: step 3: /, 180);
      await sleep(500);
      expectPicture(await game.picture("web-level1-choice"), "level 1 choice");
      expectNoErrors(game, "level 1");
    });
    await check("hiding the page pauses the level", async () => {
      game.lines.length = 0;
      await game.page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      await game.waitForLine(/^guide paused/, 5);
    });
    await check("a save in the browser's storage is the game's file after a reload", async () => {
      const file = "/home/web_user/.local/share/escape-house/store.json";
      const saved = JSON.stringify({ Level: 2 }, null, 2) + "\n";
      await game.page.evaluate((name, text) => localStorage.setItem("escape-house:" + name, text), file, saved);
      await game.load(base);
      const read = await game.page.evaluate((name) => new TextDecoder().decode(Module.FS.readFile(name)), file);
      if (read !== saved) throw new Error("after the reload the store reads " + JSON.stringify(read));
      expectNoErrors(game, "reload");
    });
    await check("portrait: the menu and level 1 lay out upright", async () => {
      const upright = await GamePage.open(browser, PORTRAIT);
      await upright.load(base + "?guide=1:scenario1-win&graphics=low");
      expectPicture(await upright.picture("web-menu-portrait"), "portrait menu");
      await upright.waitForLine(/Scene 1 Level1 loaded/, 60);
      await sleep(3000);
      expectPicture(await upright.picture("web-level1-portrait"), "portrait level");
      expectNoErrors(upright, "portrait");
      await upright.page.close();
    });
    await check("after the service worker installed, a reload with the network cut still plays", async () => {
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await game.page.waitForFunction("navigator.serviceWorker.controller !== null", { timeout: 30000 });
      server.closeAllConnections && server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      await game.load(base);
      expectPicture(await game.picture("web-offline"), "offline menu");
      expectNoErrors(game, "offline");
    });
  } finally {
    await browser.close();
    if (server.listening) server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const failed = results.filter((result) => !result.ok);
  console.log(`${results.length - failed.length} of ${results.length} browser checks passed`);
  process.exit(failed.length ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
