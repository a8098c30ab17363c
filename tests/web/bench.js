// The browser build's budgets, measured (a benchmark, not a test): the download as served
// gzip-compressed, the menu's first frame after the page starts loading, and the render frame
// time per graphics tier in level 1 at 1280x720 (640x360 CSS pixels at ratio 2) in headless
// chromium with swiftshader's WebGL.   node tests/web/bench.js (with tools/web-serve running on
// --port 8765, and NODE_PATH=build/web/node/node_modules)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const base = process.env.EH_WEB_URL || "http://127.0.0.1:8765/";
const site = path.resolve(__dirname, "..", "..", "build", "web", "site");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  let total = 0;
  for (const name of ["escape-house.js", "escape-house.wasm", "escape-house.data"]) {
    const size = zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 6 }).length;
    total += size;
    console.log(`${name}: ${(size / 1e6).toFixed(2)} MB gzip`);
  }
  console.log(`download: ${(total / 1e6).toFixed(2)} MB (${(total / 1048576).toFixed(2)} MiB) gzip`);
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true,
    userDataDir: fs.mkdtempSync("/tmp/eh-bench-") });
  for (const tier of ["low", "medium", "high"]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
    page.on("console", (message) => { if (/Scene 1 Level1 loaded/.test(message.text())) page.inLevel = true; });
    await page.goto(`${base}?graphics=${tier}&guide=1:scenario1-win`, { waitUntil: "load" });
    await page.waitForFunction("window.Module && Module.ehFirstFrameAt", { timeout: 60000 });
    const first = await page.evaluate(() => Module.ehFirstFrameAt);
    while (!page.inLevel) await sleep(100);
    await sleep(3000);
    const ms = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (now) => { times.push(now); if (times.length < 41) requestAnimationFrame(step); else done((times[40] - times[0]) / 40); };
      requestAnimationFrame(step);
    }));
    console.log(`tier ${tier}: menu's first frame ${(first / 1000).toFixed(2)} s after the page started; level 1 ${ms.toFixed(1)} ms/frame at 1280x720`);
    await page.close();
  }
  await browser.close();
}
main().catch((error) => { console.error(error); process.exit(1); });
