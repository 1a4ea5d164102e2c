// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core (no browser of its own). Serves the built page twice with
// tools/serve-web, with cross-origin isolation and without, and checks what
// a person would do: a whole game against the engine by clicks and a drag,
// a promotion, the analysis with three lines, FEN and PGN in and out, bad
// input, and the page without isolation. Each step leaves a screenshot.
//
//   node web/test/browser.mjs --site build-web/site --shots build-web/screenshots
import { chromium } from 'playwright-core'
import { Chess } from 'chess.js'
import { spawn } from 'node:child_process'
import { createServer } from 'node:net'
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..')
const option = (name, fallback) => {
  const i = process.argv.indexOf('--' + name)
  return i > 0 ? process.argv[i + 1] : fallback
}
const site = resolve(option('site', join(root, 'build-web/site')))
const shots = resolve(option('shots', join(root, 'build-web/screenshots')))
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium'
const only = option('only', '')
mkdirSync(shots, { recursive: true })
for (const file of readdirSync(shots)) if (file.endsWith('.png')) rmSync(join(shots, file))

let passed = 0
let failed = 0
const figures = {}
function check(condition, what) {
  if (!condition) throw new Error(what)
}

// ---- the servers and the browser ----------------------------------------------

const servers = []
process.on('exit', () => servers.forEach((server) => server.kill()))

// a port of this machine that nothing listens on
function freePort() {
  return new Promise((resolvePort) => {
    const probe = createServer()
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address()
      probe.close(() => resolvePort(port))
    })
  })
}

function serve(port, isolation) {
  const args = [String(port), '--no-build', '--site', site]
  if (!isolation) args.push('--no-isolation')
  const child = spawn(join(root, 'tools/serve-web'), args, { stdio: ['ignore', 'ignore', 'pipe'] })
  servers.push(child)
  return new Promise((resolveReady, reject) => {
    let text = ''
    child.stderr.on('data', (chunk) => {
      text += chunk
      if (text.includes('serving')) setTimeout(resolveReady, 200)
    })
    child.on('exit', (code) => reject(new Error('tools/serve-web ended with ' + code + ': ' + text)))
  })
}

async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'tarvik-chromium-'))
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // two pages, one tab in front: the other's timers and frames run as well
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ]
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox')
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    args,
    viewport: { width: 1100, height: 820 },
  })
  return { context, profile }
}

// ---- what a person does on the page -------------------------------------------

async function openPage(context, url) {
  const page = await context.newPage()
  const errors = []
  page.on('pageerror', (error) => errors.push(error.message))
  page.errors = errors
  // what the page downloads, the engine's worker and its threads included
  page.downloads = new Map()
  page.on('requestfinished', async (request) => {
    const sizes = await request.sizes().catch(() => null)
    if (sizes) page.downloads.set(request.url(), sizes.responseBodySize)
  })
  const began = Date.now()
  await page.goto(url)
  await page.waitForSelector('body[data-engine-ready="true"]', { timeout: 30000 })
  page.loadMs = Date.now() - began
  return page
}

const fen = (page) => page.evaluate(() => window.tarvik.game.fen())
const plies = (page) => page.evaluate(() => window.tarvik.game.history().length)
const message = (page) => page.locator('#message').textContent()

// the board shows the game's position, its animation over
async function settled(page) {
  await waitUntil(
    page,
    () => page.evaluate(() => document.getElementById('board').dataset.fen === window.tarvik.game.fen()),
    'the board to show the position',
  )
}

async function clickSquare(page, square) {
  await page.locator(`#board rect[data-square="${square}"]`).click()
}

async function clickMove(page, uci) {
  await settled(page)
  await clickSquare(page, uci.slice(0, 2))
  await clickSquare(page, uci.slice(2, 4))
}

async function dragMove(page, uci) {
  await settled(page)
  const from = await page.locator(`#board rect[data-square="${uci.slice(0, 2)}"]`).boundingBox()
  const to = await page.locator(`#board rect[data-square="${uci.slice(2, 4)}"]`).boundingBox()
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2)
  await page.mouse.down()
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 })
  await page.mouse.up()
}

async function select(page, id, value) {
  await page.selectOption('#' + id, value)
}

async function waitUntil(page, test, what, timeout = 20000) {
  const began = Date.now()
  while (Date.now() - began < timeout) {
    const value = await test()
    if (value) return value
    await page.waitForTimeout(50)
  }
  throw new Error('timed out: ' + what)
}

async function shot(page, name) {
  await page.screenshot({ path: join(shots, name + '.png') })
}

// the user's move in a game: Fool's-mate moves while they are legal, then the
// first legal move in a fixed order, so that the game is short and the same
function userMove(chess) {
  for (const uci of ['f2f3', 'g2g4', 'f7f6', 'g7g5']) {
    const legal = chess.moves({ verbose: true }).find((m) => m.lan === uci)
    if (legal) return uci
  }
  const moves = chess.moves({ verbose: true }).filter((m) => !m.promotion)
  const all = moves.length ? moves : chess.moves({ verbose: true })
  all.sort((a, b) => (a.lan < b.lan ? -1 : 1))
  return all[(chess.history().length * 7) % all.length].lan.slice(0, 4)
}

// ---- the steps ----------------------------------------------------------------

const steps = []
const step = (name, body) => steps.push({ name, body })

step('isolated: the page loads, the engine runs several threads', async ({ isolatedPage: page }) => {
  const isolatedFlag = await page.evaluate(() => self.crossOriginIsolated)
  check(isolatedFlag === true, 'the page is not cross-origin isolated')
  const threads = Number(await page.locator('#engine-info').getAttribute('data-threads'))
  check(threads > 1, `${threads} thread reported with isolation`)
  figures.loadMs = page.loadMs
  figures.engineStartMs = Number(await page.evaluate(() => document.body.dataset.engineLoadMs))
  // a worker's own script comes without its size: the file's, then
  for (const [url, size] of page.downloads) {
    const path = new URL(url).pathname
    if (!size && path !== '/') page.downloads.set(url, statSync(join(site, path)).size)
  }
  figures.downloadBytes = [...page.downloads.values()].reduce((sum, size) => sum + size, 0)
  figures.downloads = Object.fromEntries([...page.downloads].map(([url, size]) => [new URL(url).pathname, size]))
  figures.threads = threads
  await shot(page, '01-isolated-loaded')
  // quit ends the program in a worker of either build: the worker says so
  for (const build of ['mt', 'st']) {
    const status = await page.evaluate(
      (url) =>
        new Promise((done) => {
          const worker = new Worker(url)
          const timer = setTimeout(() => done('no exit'), 10000)
          worker.onmessage = (e) => {
            if (e.data === 'uciok') worker.postMessage('quit')
            if (typeof e.data === 'object' && 'exit' in e.data) {
              clearTimeout(timer)
              done(e.data.exit)
            }
          }
          worker.postMessage('uci')
        }),
      `engine/${build}/tarvik.js`,
    )
    check(status === 0, `quit in the ${build} worker gave ${status}`)
  }
  // the flip puts a1 at the top and back; while the board is drawn anew a
  // square may have no box for a moment, which tells neither
  const a1Side = async () => {
    const a1 = await page.locator('#board rect[data-square="a1"]').boundingBox()
    const h8 = await page.locator('#board rect[data-square="h8"]').boundingBox()
    if (!a1 || !h8) return 'none'
    return a1.y > h8.y ? 'foot' : 'top'
  }
  await waitUntil(page, async () => (await a1Side()) === 'foot', 'a1 at the foot of the board')
  await page.click('#flip')
  await waitUntil(page, async () => (await a1Side()) === 'top', 'the board flipped')
  await page.click('#flip')
  await waitUntil(page, async () => (await a1Side()) === 'foot', 'the board flipped back')
})

step('isolated: a whole game against the engine at depth 2, by clicks, with a take-back', async ({ isolatedPage: page }) => {
  await select(page, 'strength', 'depth:2')
  await page.click('#new')
  const chess = new Chess()
  const gameStart = Date.now()
  let first = true
  let tookBack = false
  while (!chess.isGameOver() && chess.history().length < 400) {
    check(chess.turn() === 'w', 'the engine did not answer')
    const uci = userMove(chess)
    const before = chess.history().length
    // the first move by drag, the others by clicks
    if (first) await dragMove(page, uci)
    else await clickMove(page, uci)
    first = false
    chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4) })
    await waitUntil(page, async () => (await plies(page)) >= before + 1, 'the page took the move ' + uci)
    if (chess.isGameOver()) break
    await waitUntil(page, async () => (await plies(page)) >= before + 2, 'the engine moved after ' + uci)
    const history = await page.evaluate(() => window.tarvik.game.history({ verbose: true }).map((m) => m.lan))
    const reply = history[before + 1]
    // the engine's move is legal where the rules of this test see it
    chess.move({ from: reply.slice(0, 2), to: reply.slice(2, 4), promotion: reply[4] })
    check((await fen(page)) === chess.fen(), 'the board and the rules disagree after ' + reply)
    if (chess.history().length === 2 && !tookBack) {
      await shot(page, '02-game-first-moves')
      // take back the first exchange: the user's move and the engine's
      tookBack = true
      await settled(page)
      await page.click('#takeback')
      await waitUntil(page, async () => (await plies(page)) === 0, 'the take-back of two plies')
      chess.undo()
      chess.undo()
    }
    if (process.env.TARVIK_TEST_VERBOSE) console.log(`  ${chess.history().length} plies, ${Date.now() - gameStart} ms`)
  }
  check(chess.isGameOver(), 'no end after 400 plies')
  const result = await waitUntil(page, () => page.locator('#status').getAttribute('data-result'), 'a result')
  const expected = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1' : '1-0') : '1/2-1/2'
  check(result === expected, `the page shows ${result}, the rules say ${expected}`)
  await page.click('#copy-pgn')
  const pgn = await page.inputValue('#io')
  const replay = new Chess()
  replay.loadPgn(pgn)
  check(replay.fen() === chess.fen(), 'the PGN of the page is not the game played')
  check(pgn.includes(`[Result "${result}"]`), 'the PGN has no result')
  figures.gamePlies = chess.history().length
  figures.gameResult = result
  await shot(page, '03-game-over')
})

step('isolated: take back and a promotion chosen in the dialog', async ({ isolatedPage: page }) => {
  await select(page, 'mode', 'analyse')
  await page.fill('#io', '8/P6k/8/8/8/8/6K1/8 w - - 0 1')
  await page.click('#load-fen')
  await clickMove(page, 'a7a8')
  await page.waitForSelector('.promotion-dialog-group .promotion-dialog-button, .promotion-dialog-group [data-piece]', { timeout: 5000 })
  await page.waitForTimeout(500)
  await shot(page, '04-promotion-dialog')
  await page.locator('.promotion-dialog-group rect.promotion-dialog-button[data-piece="wn"]').click()
  await waitUntil(page, async () => (await fen(page)).startsWith('N7/7k/'), 'a knight on a8')
  await page.click('#takeback')
  await waitUntil(page, async () => (await fen(page)).startsWith('8/P6k/'), 'the promotion taken back')
})

step('isolated: analysis with three lines to depth 8 and more', async ({ isolatedPage: page }) => {
  await select(page, 'mode', 'analyse')
  await select(page, 'multipv', '3')
  await page.click('#new')
  const began = Date.now()
  const lines = await waitUntil(
    page,
    async () => {
      const current = await fen(page)
      if ((await page.locator('#lines').getAttribute('data-fen')) !== current) return null
      const items = await page.locator('#lines li').evaluateAll((list) =>
        list.map((li) => ({ depth: Number(li.dataset.depth), move: li.dataset.move, text: li.textContent })),
      )
      const distinct = new Set(items.map((l) => l.move)).size === 3
      return items.length === 3 && distinct && items.every((l) => l.depth >= 8) ? items : null
    },
    'three lines of depth 8 or more with three first moves',
    10000,
  )
  figures.analysisDepth8Ms = Date.now() - began
  check(/\d/.test(await page.locator('#engine-info').textContent()), 'no nodes per second shown')
  const bar = await page.locator('#evalbar').getAttribute('data-cp')
  check(bar !== null, 'the evaluation bar shows nothing')
  await page.waitForTimeout(1500)
  figures.analysisLines = lines.map((l) => l.text)
  await shot(page, '05-analysis-three-lines')
})

step('isolated: a FEN and a PGN pasted and got back', async ({ isolatedPage: page }) => {
  const givenFen = 'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4'
  await page.fill('#io', givenFen)
  await page.click('#load-fen')
  await waitUntil(page, async () => (await fen(page)) === givenFen, 'the FEN on the board')
  await page.fill('#io', '')
  await page.click('#copy-fen')
  check((await page.inputValue('#io')) === givenFen, 'Copy FEN gives another FEN')
  const givenPgn = [
    '[Event "Test"]',
    '[White "A"]',
    '[Black "B"]',
    '[Result "*"]',
    '',
    '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *',
  ].join('\n')
  await page.fill('#io', givenPgn)
  await page.click('#load-pgn')
  await waitUntil(page, async () => (await plies(page)) === 10, 'the PGN on the board')
  await page.click('#copy-pgn')
  const back = await page.inputValue('#io')
  const a = new Chess()
  a.loadPgn(givenPgn)
  const b = new Chess()
  b.loadPgn(back)
  check(a.history().join(' ') === b.history().join(' '), 'Copy PGN gives other moves')
  check(back.includes('[White "A"]') && back.includes('[Event "Test"]'), 'Copy PGN lost the headers')
  await shot(page, '06-pgn-loaded')
})

step('isolated: bad input gets a message and changes nothing', async ({ isolatedPage: page }) => {
  await select(page, 'mode', 'analyse')
  await page.click('#new')
  const start = await fen(page)
  await clickMove(page, 'e2e5')
  check(/Illegal move/.test(await message(page)), 'no message for an illegal move')
  check((await fen(page)) === start, 'an illegal move changed the board')
  await shot(page, '07-illegal-move')
  await page.fill('#io', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0')
  await page.click('#load-fen')
  check(/Invalid FEN/.test(await message(page)), 'no message for a malformed FEN')
  await page.fill('#io', 'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1')
  await page.click('#load-fen')
  check(/Invalid FEN/.test(await message(page)), 'no message for a FEN with a rank of nine')
  check((await fen(page)) === start, 'a malformed FEN changed the board')
  await shot(page, '08-bad-fen')
  await page.fill('#io', '1. e4 e5 2. Qh5 Ke7 3. Qxf9 *')
  await page.click('#load-pgn')
  check(/Invalid PGN/.test(await message(page)), 'no message for a malformed PGN')
  check((await fen(page)) === start, 'a malformed PGN changed the board')
  await shot(page, '09-bad-pgn')
})

step('no isolation: one thread, and the page still plays and analyses', async ({ plainPage: page }) => {
  check((await page.evaluate(() => self.crossOriginIsolated)) === false, 'the plain page is isolated')
  const threads = Number(await page.locator('#engine-info').getAttribute('data-threads'))
  check(threads === 1, `${threads} threads without isolation`)
  await select(page, 'strength', 'depth:4')
  await page.click('#new')
  await clickMove(page, 'e2e4')
  await waitUntil(page, async () => (await plies(page)) === 2, 'the engine answered without isolation')
  await clickMove(page, 'g1f3')
  await waitUntil(page, async () => (await plies(page)) === 4, 'the engine answered again')
  await shot(page, '10-no-isolation-play')
  // the analysis: a move while it runs ends it and starts the next
  await select(page, 'multipv', '2')
  await select(page, 'mode', 'analyse')
  await waitUntil(page, async () => (await page.locator('#lines li').count()) === 2, 'two lines without isolation')
  await clickMove(page, 'b1c3')
  await waitUntil(
    page,
    async () => (await plies(page)) === 5 && (await page.locator('#lines li').count()) === 2,
    'the analysis of the next position',
  )
  await page.waitForTimeout(1000)
  await shot(page, '11-no-isolation-analysis')
})

step('isolated: a phone-sized screen holds the board and the controls', async ({ isolatedPage: page }) => {
  await page.setViewportSize({ width: 390, height: 844 })
  await page.waitForTimeout(500)
  const boardBox = await page.locator('#board').boundingBox()
  check(boardBox.width >= 300 && boardBox.x >= 0 && boardBox.x + boardBox.width <= 390, 'the board does not fit the screen')
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth)
  check(overflow <= 390, `the page is ${overflow} pixels wide on a screen of 390`)
  await shot(page, '12-phone')
  await page.setViewportSize({ width: 1100, height: 820 })
})

// ---- run ----------------------------------------------------------------------

const isolatedPort = await freePort()
const plainPort = await freePort()
await Promise.all([serve(isolatedPort, true), serve(plainPort, false)])
const { context, profile } = await launch()
let pages
try {
  pages = {
    isolatedPage: await openPage(context, `http://localhost:${isolatedPort}/`),
    plainPage: await openPage(context, `http://localhost:${plainPort}/`),
  }
  for (const { name, body } of steps) {
    if (only && !name.includes(only)) continue
    const began = Date.now()
    try {
      await (name.startsWith('no isolation') ? pages.plainPage : pages.isolatedPage).bringToFront()
      await body(pages)
      passed++
      console.log(`ok   ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`)
    } catch (error) {
      failed++
      console.log(`FAIL ${name}: ${error.message}`)
      const safe = name.replace(/[^a-z0-9]+/gi, '-')
      for (const [which, page] of Object.entries(pages)) await shot(page, `failed-${safe}-${which}`).catch(() => {})
    }
  }
  for (const page of Object.values(pages))
    if (page.errors.length) {
      failed++
      console.log('FAIL errors in the page: ' + page.errors.join('; '))
    }
} finally {
  await context.close()
  rmSync(profile, { recursive: true, force: true })
  for (const server of servers) server.kill()
}
writeFileSync(join(shots, 'figures.json'), JSON.stringify(figures, null, 2) + '\n')
console.log('figures: ' + JSON.stringify(figures))
console.log(`browser: ${passed} passed, ${failed} failed`)
process.exit(failed ? 1 : 0)
