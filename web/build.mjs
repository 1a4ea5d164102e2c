// Builds the page into one folder of static files:
//   node build.mjs --out DIR --threads WASM_DIR --single WASM_DIR
// app.js and app.css are bundles of the page's code and style sheets with
// the libraries from node_modules (npm ci); the engines are the two
// WebAssembly builds (cmake/emscripten.cmake), with threads and without.
import * as esbuild from 'esbuild'
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const here = dirname(fileURLToPath(import.meta.url))
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs), []),
)
const out = args.out
if (!out || !args.threads || !args.single) {
  console.error('usage: node build.mjs --out DIR --threads WASM_DIR --single WASM_DIR')
  process.exit(2)
}
rmSync(out, { recursive: true, force: true })
mkdirSync(out, { recursive: true })

await esbuild.build({
  entryPoints: { app: join(here, 'src/main.js') },
  bundle: true,
  format: 'esm',
  minify: true,
  target: ['es2020'],
  outdir: out,
  legalComments: 'none',
  logLevel: 'warning',
})
await esbuild.build({
  entryPoints: { app: join(here, 'styles.css') },
  bundle: true,
  minify: true,
  outdir: out,
  external: ['*.svg'],
  logLevel: 'warning',
})

cpSync(join(here, 'index.html'), join(out, 'index.html'))
const board = join(here, 'node_modules/cm-chessboard/assets')
for (const file of ['pieces/standard.svg', 'extensions/markers/markers.svg']) {
  mkdirSync(dirname(join(out, 'assets', file)), { recursive: true })
  cpSync(join(board, file), join(out, 'assets', file))
}
const engines = [
  ['mt', args.threads, ['tarvik.js', 'tarvik.wasm', 'tarvik.worker.js']],
  ['st', args.single, ['tarvik.js', 'tarvik.wasm']],
]
for (const [name, from, files] of engines) {
  mkdirSync(join(out, 'engine', name), { recursive: true })
  for (const file of files) {
    if (!existsSync(join(from, file))) throw new Error(`${join(from, file)} is missing: build the engine first`)
    cpSync(join(from, file), join(out, 'engine', name, file))
  }
}

// the licences of what the page ships beside its own code
const notice = [
  'Tarvik in the browser ships these works of others, each under its own licence.',
  '',
  '== Tarvik (the engine, the page): the Expat (MIT) licence',
  readFileSync(join(here, '../LICENSE'), 'utf8'),
  '== chess.js (the rules of the game in the page): the BSD 2-Clause licence',
  readFileSync(join(here, 'node_modules/chess.js/LICENSE'), 'utf8'),
  '== cm-chessboard (the board): the MIT licence',
  readFileSync(join(here, 'node_modules/cm-chessboard/LICENSE'), 'utf8'),
  '== assets/pieces/standard.svg and assets/extensions/markers/markers.svg',
  'The piece and marker drawings from cm-chessboard, under Creative Commons',
  'Attribution-ShareAlike 3.0 Unported (https://creativecommons.org/licenses/by-sa/3.0/);',
  'the pieces are the Wikimedia Commons standard set by Cburnett and Rfc1394. The',
  'files carry their notices unchanged.',
  '',
].join('\n')
writeFileSync(join(out, 'THIRD-PARTY.txt'), notice)
console.log('the page is in ' + out)
