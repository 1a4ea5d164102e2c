// Nodes per second of the bench position set: the native engine, the
// WebAssembly engine under node and in headless Chromium. One thread: the
// engine's bench (depth 9, one thread), the median of several runs, each
// program pinned to the same core (in Chromium the first run, which
// compiles the engine, apart). Four threads: a search of each bench
// position for a fixed time through UCI, with Threads 1 and 4, pinned to
// the same four cores.
//
//   node web/test/speed.mjs [--runs 5] [--core 3] [--cores 4-7] [--movetime 1000]
import { chromium } from 'playwright-core'
import { spawn, spawnSync } from 'node:child_process'
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { createServer } from 'node:net'

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..')
const option = (name, fallback) => {
  const i = process.argv.indexOf('--' + name)
  return i > 0 ? process.argv[i + 1] : fallback
}
const runs = Number(option('runs', 5))
const core = option('core', '3')
const cores = option('cores', '4-7')
const movetime = Number(option('movetime', 1000))
const site = resolve(option('site', join(root, 'build-web/site')))
const native = resolve(option('native', join(root, 'build/tarvik')))
const node = ['node', '--no-experimental-fetch']
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]
const positions = [...readFileSync(join(root, 'src/frontend/benchrun.cpp'), 'utf8').matchAll(/"([rnbqkpRNBQKP1-8]+(?:\/[rnbqkpRNBQKP1-8]+){7} [wb] [-KQkq]+ [-a-h1-8]+ \d+ \d+)"/g)].map((m) => m[1])

function benchNps(command) {
  const run = spawnSync('taskset', ['-c', core, ...command, 'bench'], { encoding: 'utf8' })
  const bench = /Bench: (\d+)/.exec(run.stdout)
  if (!bench || bench[1] !== '2057887') throw new Error(command.join(' ') + ' lost the bench signature')
  return Number(/Nodes\/second: (\d+)/.exec(run.stdout)[1])
}

// a UCI session over a pipe: the nodes and milliseconds of each search
function uciNps(command, threads) {
  return new Promise((resolveNps) => {
    const child = spawn('taskset', ['-c', cores, ...command], { stdio: ['pipe', 'pipe', 'inherit'] })
    let text = ''
    let nodes = 0,
      ms = 0,
      last = null,
      index = 0
    const next = () => {
      if (index === positions.length) {
        child.stdin.write('quit\n')
        return
      }
      child.stdin.write(`ucinewgame\nposition fen ${positions[index++]}\ngo movetime ${movetime}\n`)
    }
    child.stdout.on('data', (chunk) => {
      text += chunk
      const lines = text.split('\n')
      text = lines.pop()
      for (const line of lines) {
        const n = /\bnodes (\d+)/.exec(line)
        const t = /\btime (\d+)/.exec(line)
        if (n && t) last = [Number(n[1]), Number(t[1])]
        if (line === 'readyok') next()
        if (line.startsWith('bestmove')) {
          if (last) {
            nodes += last[0]
            ms += last[1]
          }
          last = null
          next()
        }
      }
    })
    child.on('exit', () => resolveNps((nodes * 1000) / ms))
    child.stdin.write(`uci\nsetoption name Threads value ${threads}\nisready\n`)
  })
}

function freePort() {
  return new Promise((resolvePort) => {
    const probe = createServer()
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address()
      probe.close(() => resolvePort(port))
    })
  })
}

const results = { native: {}, node: {}, chromium: {} }
for (let i = 0; i < runs; i++) {
  for (const [name, command] of [
    ['native', [native]],
    ['node', [...node, join(root, 'build-wasm/tarvik.js')]],
    ['node-single', [...node, join(root, 'build-wasm-st/tarvik.js')]],
  ]) {
    const [where, build] = name.split('-')
    const key = build ? 'bench1-single' : 'bench1'
    ;(results[where][key] ||= []).push(benchNps(command))
  }
}
for (const threads of [1, 4]) {
  results.native['uci' + threads] = await uciNps([native], threads)
  results.node['uci' + threads] = await uciNps([...node, join(root, 'build-wasm/tarvik.js')], threads)
}

// Chromium: the worker runs tarvik.js?arg=bench for the bench, the page
// speaks UCI to it for the rest
const port = await freePort()
const server = spawn(join(root, 'tools/serve-web'), [String(port), '--no-build', '--site', site], { stdio: 'ignore' })
await new Promise((r) => setTimeout(r, 800))
const profile = mkdtempSync(join(tmpdir(), 'tarvik-chromium-'))
const browserArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync']
if (process.getuid() === 0) browserArgs.push('--no-sandbox')
// the whole browser on the given cores: Chromium started through taskset
function pinnedBrowser(pin) {
  const wrapper = join(profile, `chromium-${pin}`)
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${pin} ${process.env.CHROMIUM || '/usr/bin/chromium'} "$@"\n`)
  chmodSync(wrapper, 0o755)
  return wrapper
}
async function inChromium(pin, body) {
  const userData = mkdtempSync(join(profile, 'user-'))
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: pinnedBrowser(pin),
    headless: true,
    args: browserArgs,
  })
  const page = await context.newPage()
  await page.goto(`http://localhost:${port}/`)
  await page.waitForSelector('body[data-engine-ready="true"]')
  try {
    return await body(page)
  } finally {
    await context.close()
  }
}
// runs + 1 benches in fresh workers of one page: the first compiles the
// engine (cold), the others find it compiled, as a page that has the engine
// running does (warm)
const chromiumBench = (build) =>
  inChromium(core, async (page) => {
    const all = []
    for (let i = 0; i <= runs; i++)
      all.push(
        await page.evaluate(
          (url) =>
            new Promise((done) => {
              const worker = new Worker(url)
              worker.onmessage = (e) => {
                const m = typeof e.data === 'string' && /Nodes\/second: (\d+)/.exec(e.data)
                if (m) {
                  worker.terminate()
                  done(Number(m[1]))
                }
              }
            }),
          `engine/${build}/tarvik.js?arg=bench`,
        ),
      )
    return all
  })
const chromiumUci = (threads) =>
  inChromium(cores, (page) =>
    page.evaluate(
      ({ threads, positions, movetime }) =>
        new Promise((done) => {
          const worker = new Worker('engine/mt/tarvik.js')
          let nodes = 0,
            ms = 0,
            last = null,
            index = 0
          const next = () => {
            if (index === positions.length) return done((nodes * 1000) / ms)
            worker.postMessage('ucinewgame')
            worker.postMessage('position fen ' + positions[index++])
            worker.postMessage('go movetime ' + movetime)
          }
          worker.onmessage = (e) => {
            const line = e.data
            if (typeof line !== 'string') return
            const n = /\bnodes (\d+)/.exec(line)
            const t = /\btime (\d+)/.exec(line)
            if (n && t) last = [Number(n[1]), Number(t[1])]
            if (line === 'readyok') next()
            if (line.startsWith('bestmove')) {
              if (last) {
                nodes += last[0]
                ms += last[1]
              }
              last = null
              next()
            }
          }
          worker.postMessage('uci')
          worker.postMessage('setoption name Threads value ' + threads)
          worker.postMessage('isready')
        }),
      { threads, positions, movetime },
    ),
  )
try {
  for (const [build, key] of [['mt', 'bench1'], ['st', 'bench1-single']]) {
    const [cold, ...warm] = await chromiumBench(build)
    results.chromium[key + '-cold'] = cold
    results.chromium[key] = warm
  }
  for (const threads of [1, 4]) results.chromium['uci' + threads] = await chromiumUci(threads)
} finally {
  server.kill()
  rmSync(profile, { recursive: true, force: true })
}

const table = {}
for (const [where, figures] of Object.entries(results))
  for (const [what, value] of Object.entries(figures)) {
    table[where] ||= {}
    table[where][what] = Math.round(Array.isArray(value) ? median(value) : value)
  }
console.log(JSON.stringify(table, null, 2))
const base = table.native.bench1
for (const where of ['node', 'chromium'])
  console.log(`${where}: bench1 ${(table[where].bench1 / base).toFixed(2)} of native, one-thread build ` +
    (table[where]['bench1-cold'] ? `(cold ${(table[where]['bench1-cold'] / base).toFixed(2)} and ${(table[where]['bench1-single-cold'] / base).toFixed(2)}) ` : '') +
    `${(table[where]['bench1-single'] / base).toFixed(2)}; 4 threads / 1: ${(table[where].uci4 / table[where].uci1).toFixed(2)}`)
console.log(`native 4 threads / 1: ${(table.native.uci4 / table.native.uci1).toFixed(2)}`)
