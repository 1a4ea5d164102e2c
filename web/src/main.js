// The page: a board to play the engine on or to analyse with it, the game's
// evaluation as a bar and a graph, and FEN and PGN in and out. The rules of
// the game are chess.js's, the board is cm-chessboard's, the engine is
// Tarvik's WebAssembly build in a worker (engine.js).
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js'
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js'
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js'
import { Chess, validateFen } from 'chess.js'
import { Engine, isolated } from './engine.js'

const $ = (id) => document.getElementById(id)
const LAST_MOVE = { class: 'marker-last-move', slice: 'markerSquare' }
const CHECK = { class: 'marker-check', slice: 'markerCircleFilled' }
const HINT = MARKER_TYPE.dot
const MATE_CP = 10000

let game = new Chess()
let evals = [] // by ply: the last score known for the position, in centipawns for White
let gen = 0 // bumped at every change of the board: late engine answers are dropped
let engineThinking = false
let lines = [] // the analysis lines shown, by multipv

const engine = new Engine({ onStatus: (text) => showMessage(text) })
const board = new Chessboard($('board'), {
  position: game.fen(),
  assetsUrl: 'assets/',
  style: { borderType: BORDER_TYPE.none, showCoordinates: true, animationDuration: 150 },
  extensions: [{ class: Markers, props: { autoMarkers: null } }, { class: PromotionDialog }],
})

// ---- helpers ----------------------------------------------------------------

function showMessage(text, kind = 'error') {
  const box = $('message')
  box.textContent = text
  box.className = text ? kind : ''
}

function mode() {
  return $('mode').value
}
function userColor() {
  return $('color').value
}

function startFen() {
  const history = game.history({ verbose: true })
  return history.length ? history[0].before : game.fen()
}

function positionCommand(chess = game) {
  const history = chess.history({ verbose: true })
  const start = history.length ? history[0].before : chess.fen()
  const moves = history.map((m) => m.lan)
  return 'position fen ' + start + (moves.length ? ' moves ' + moves.join(' ') : '')
}

function parseInfo(line) {
  const t = line.trim().split(/\s+/)
  const info = {}
  for (let i = 1; i < t.length; i++) {
    switch (t[i]) {
      case 'depth':
      case 'seldepth':
      case 'multipv':
      case 'nodes':
      case 'nps':
      case 'time':
      case 'hashfull':
        info[t[i]] = Number(t[++i])
        break
      case 'score': {
        const kind = t[++i]
        const value = Number(t[++i])
        if (kind === 'cp') info.cp = value
        else if (kind === 'mate') info.mate = value
        if (t[i + 1] === 'lowerbound' || t[i + 1] === 'upperbound') info.bound = t[++i]
        break
      }
      case 'pv':
        info.pv = t.slice(i + 1)
        i = t.length
        break
      case 'currmove':
      case 'currmovenumber':
        i++
        break
      case 'string':
        i = t.length
        break
    }
  }
  return info
}

// a score for the side to move as centipawns for White (a mate as +-MATE_CP)
function whiteScore(info, turn) {
  const sign = turn === 'w' ? 1 : -1
  if (info.mate !== undefined) return sign * (info.mate > 0 ? MATE_CP : -MATE_CP)
  return sign * info.cp
}

function scoreText(info, turn) {
  const sign = turn === 'w' ? 1 : -1
  if (info.mate !== undefined) {
    const m = sign * info.mate
    return (m > 0 ? '#' : '#-') + Math.abs(m)
  }
  const cp = sign * info.cp
  return (cp > 0 ? '+' : cp < 0 ? '−' : '') + Math.abs(cp / 100).toFixed(2)
}

// the moves of a line in standard notation, numbered from the position
function sanLine(fen, pv, limit = 14) {
  const chess = new Chess(fen)
  const parts = []
  for (const uci of pv.slice(0, limit)) {
    const number = chess.moveNumber()
    const white = chess.turn() === 'w'
    let move
    try {
      move = chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] })
    } catch {
      break
    }
    if (white) parts.push(number + '.')
    else if (parts.length === 0) parts.push(number + '…')
    parts.push(move.san)
  }
  return parts.join(' ')
}

function formatNps(nps) {
  if (!nps) return ''
  return nps >= 1e6 ? (nps / 1e6).toFixed(2) + ' M nodes/s' : Math.round(nps / 1e3) + ' k nodes/s'
}

// ---- the game ---------------------------------------------------------------

function gameResult() {
  if (game.isCheckmate())
    return game.turn() === 'w' ? ['0-1', 'Checkmate: Black wins'] : ['1-0', 'Checkmate: White wins']
  if (game.isStalemate()) return ['1/2-1/2', 'Draw by stalemate']
  if (game.isInsufficientMaterial()) return ['1/2-1/2', 'Draw: insufficient material']
  if (game.isThreefoldRepetition()) return ['1/2-1/2', 'Draw by threefold repetition']
  if (game.isDrawByFiftyMoves()) return ['1/2-1/2', 'Draw by the fifty-move rule']
  return null
}

function userMayMove() {
  if (gameResult()) return false
  if (mode() === 'analyse') return true
  return !engineThinking && game.turn() === userColor()
}

function playMove(from, to, promotion) {
  try {
    game.move({ from, to, promotion })
  } catch {
    showMessage(`Illegal move: ${from}${to}${promotion || ''}`)
    board.setPosition(game.fen(), false)
    return false
  }
  showMessage('')
  refresh()
  return true
}

function inputHandler(event) {
  if (event.type === INPUT_EVENT_TYPE.movingOverSquare) return
  if (event.type !== INPUT_EVENT_TYPE.moveInputFinished) board.removeMarkers(HINT)
  if (event.type === INPUT_EVENT_TYPE.moveInputStarted) {
    if (!userMayMove()) {
      if (!gameResult()) showMessage(engineThinking ? 'The engine is thinking' : 'Not your move', 'note')
      return false
    }
    const moves = game.moves({ square: event.squareFrom, verbose: true })
    for (const m of moves) board.addMarker(HINT, m.to)
    return moves.length > 0
  }
  if (event.type === INPUT_EVENT_TYPE.validateMoveInput) {
    const { squareFrom: from, squareTo: to } = event
    const legal = game.moves({ square: from, verbose: true }).filter((m) => m.to === to)
    if (legal.length === 0) {
      const own = game.get(to)
      // a click on another piece of one's own picks that one up instead
      if (!(own && own.color === game.turn())) showMessage(`Illegal move: ${from}${to}`)
      return false
    }
    if (legal.some((m) => m.promotion)) {
      board.state.moveInputProcess.then(() => {
        board.showPromotionDialog(to, game.turn(), (result) => {
          if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) playMove(from, to, result.piece.charAt(1))
          else board.setPosition(game.fen(), true)
        })
      })
      return true
    }
    board.state.moveInputProcess.then(() => playMove(from, to))
    return true
  }
}

// ---- drawing ----------------------------------------------------------------

function drawBoard(animate) {
  const fen = game.fen()
  delete $('board').dataset.fen
  // the board says which position it shows once it shows it, animation done
  board.setPosition(fen, animate).then(() => {
    if (game.fen() === fen) $('board').dataset.fen = fen
  })
  board.removeMarkers(LAST_MOVE)
  board.removeMarkers(CHECK)
  const history = game.history({ verbose: true })
  const last = history[history.length - 1]
  if (last) {
    board.addMarker(LAST_MOVE, last.from)
    board.addMarker(LAST_MOVE, last.to)
  }
  if (game.inCheck()) {
    const [king] = game.findPiece({ type: 'k', color: game.turn() })
    if (king) board.addMarker(CHECK, king)
  }
}

function drawStatus() {
  const result = gameResult()
  const status = $('status')
  if (result) {
    game.setHeader('Result', result[0])
    status.textContent = `${result[1]} (${result[0]})`
    status.dataset.result = result[0]
    return
  }
  delete status.dataset.result
  const side = game.turn() === 'w' ? 'White' : 'Black'
  let text = `${side} to move${game.inCheck() ? ', in check' : ''}`
  if (mode() === 'play') text += game.turn() === userColor() ? ' (you)' : ' (the engine)'
  status.textContent = text
}

function drawMoves() {
  const history = game.history({ verbose: true })
  const list = $('moves')
  list.textContent = ''
  history.forEach((m, i) => {
    if (i % 2 === 0 || i === 0) {
      const n = document.createElement('span')
      n.className = 'number'
      const number = Number(m.before.split(' ')[5])
      n.textContent = m.color === 'w' ? number + '.' : number + '…'
      list.append(n)
    }
    const s = document.createElement('span')
    s.className = 'san'
    s.textContent = m.san
    list.append(s, ' ')
  })
  list.scrollTop = list.scrollHeight
}

function drawEvalBar(cp) {
  const fill = $('evalfill')
  const text = $('evaltext')
  if (cp === undefined) {
    fill.style.height = '50%'
    text.textContent = ''
    return
  }
  const white = Math.abs(cp) >= MATE_CP ? (cp > 0 ? 1 : 0) : 1 / (1 + Math.exp(-cp / 250))
  fill.style.height = (white * 100).toFixed(1) + '%'
  text.textContent = Math.abs(cp) >= MATE_CP ? (cp > 0 ? '#' : '#-') : (cp / 100).toFixed(1)
  $('evalbar').dataset.cp = String(cp)
}

function drawGraph() {
  const svg = $('graph')
  const plies = Math.max(game.history().length, 1)
  const width = 300,
    height = 80
  const y = (cp) => {
    const c = Math.max(-1000, Math.min(1000, cp))
    return (height / 2 - (c / 1000) * (height / 2 - 2)).toFixed(1)
  }
  const points = []
  evals.forEach((cp, ply) => {
    if (cp !== undefined && ply <= game.history().length)
      points.push(`${((ply / plies) * width).toFixed(1)},${y(cp)}`)
  })
  svg.innerHTML =
    `<rect x="0" y="0" width="${width}" height="${height / 2}" class="graph-white"/>` +
    `<line x1="0" x2="${width}" y1="${height / 2}" y2="${height / 2}" class="graph-axis"/>` +
    (points.length ? `<polyline points="${points.join(' ')}" class="graph-line"/>` : '')
  svg.dataset.points = String(points.length)
}

function drawEngineInfo(nps) {
  const info = $('engine-info')
  const threads = engine.threads
  info.dataset.threads = String(threads)
  info.textContent =
    `${engine.name || 'Tarvik'} · ${threads} thread${threads > 1 ? 's' : ''}` +
    (isolated ? ' (cross-origin isolated)' : ' (no cross-origin isolation: one thread)') +
    (nps ? ' · ' + formatNps(nps) : '')
}

function drawLines(fen, turn) {
  const list = $('lines')
  list.textContent = ''
  list.dataset.fen = fen
  lines.forEach((info, i) => {
    if (!info) return
    const item = document.createElement('li')
    item.dataset.depth = String(info.depth)
    item.dataset.move = info.pv[0] || ''
    item.dataset.multipv = String(i + 1)
    const score = document.createElement('span')
    score.className = 'score'
    score.textContent = scoreText(info, turn)
    const depth = document.createElement('span')
    depth.className = 'depth'
    depth.textContent = 'd' + info.depth
    const moves = document.createElement('span')
    moves.className = 'pv'
    moves.textContent = sanLine(fen, info.pv)
    item.append(score, ' ', depth, ' ', moves)
    list.append(item)
  })
}

function refreshTexts() {
  drawStatus()
  drawMoves()
  drawGraph()
  drawEvalBar(latestEval())
}

// the score of the position on the board, or else of the last one before it
function latestEval() {
  for (let ply = Math.min(game.history().length, evals.length - 1); ply >= 0; ply--)
    if (evals[ply] !== undefined) return evals[ply]
  return undefined
}

// ---- the engine at work -----------------------------------------------------

function goCommand() {
  const [kind, value] = $('strength').value.split(':')
  return kind === 'depth' ? `go depth ${value}` : `go movetime ${value}`
}

async function engineMove(my) {
  engineThinking = true
  const fen = game.fen()
  const turn = game.turn()
  const ply = game.history().length
  let lastScore
  const { done } = await engine.search(positionCommand(), goCommand(), {
    multiPv: 1,
    onInfo: (line) => {
      if (my !== gen) return
      const info = parseInfo(line)
      if (info.pv && (info.multipv || 1) === 1 && (info.cp !== undefined || info.mate !== undefined)) {
        lastScore = whiteScore(info, turn)
        lines = [info]
        drawLines(fen, turn)
      }
      if (info.nps) drawEngineInfo(info.nps)
    },
  })
  const result = await done
  if (my !== gen) return
  engineThinking = false
  if (result.stopped || !result.bestmove || result.bestmove === '(none)') return
  if (lastScore !== undefined) evals[ply] = lastScore
  const uci = result.bestmove
  try {
    game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] })
  } catch {
    showMessage('The engine sent a move the rules refuse: ' + uci)
    return
  }
  refresh()
}

async function analyse(my) {
  const fen = game.fen()
  const turn = game.turn()
  const ply = game.history().length
  const count = Number($('multipv').value)
  lines = []
  drawLines(fen, turn)
  let started = performance.now()
  const { done } = await engine.search(positionCommand(), 'go infinite', {
    multiPv: count,
    onInfo: (line) => {
      if (my !== gen) return
      const info = parseInfo(line)
      if (info.pv && info.pv.length && info.depth && (info.cp !== undefined || info.mate !== undefined)) {
        const k = (info.multipv || 1) - 1
        if (k < count) {
          // a line of the iteration before that starts with the same move is stale
          lines = lines.map((line, j) => (line && j !== k && line.pv[0] === info.pv[0] && line.depth < info.depth ? undefined : line))
          lines[k] = info
        }
        if (k === 0 && !info.bound) {
          evals[ply] = whiteScore(info, turn)
          drawEvalBar(evals[ply])
          drawGraph()
        }
        drawLines(fen, turn)
      }
      const nps = info.nps || (info.nodes && info.time ? (info.nodes * 1000) / info.time : 0)
      if (nps && (info.nps || performance.now() - started > 500)) drawEngineInfo(nps)
    },
  })
  await done
}

// Every change of the board comes here: draw, stop what the engine did and
// give it its next task.
async function refresh({ animate = true } = {}) {
  const my = ++gen
  engineThinking = false
  drawBoard(animate)
  refreshTexts()
  await engine.stop()
  if (my !== gen) return
  if (gameResult()) {
    lines = []
    drawLines(game.fen(), game.turn())
    return
  }
  if (mode() === 'analyse') return analyse(my)
  lines = []
  drawLines(game.fen(), game.turn())
  if (game.turn() !== userColor()) return engineMove(my)
}

// ---- controls ---------------------------------------------------------------

function newGame(chess = new Chess()) {
  game = chess
  evals = []
  showMessage('')
  if (mode() === 'play') board.setOrientation(userColor() === 'w' ? COLOR.white : COLOR.black, false)
  refresh({ animate: false })
}

function takeBack() {
  if (game.history().length === 0) {
    showMessage('No move to take back', 'note')
    return
  }
  game.undo()
  // in a game against the engine, back to a position where it is the user's move
  if (mode() === 'play' && game.turn() !== userColor() && game.history().length > 0) game.undo()
  evals.length = Math.min(evals.length, game.history().length + 1)
  showMessage('')
  refresh()
}

function loadFen(text) {
  const fen = text.trim().replace(/\s+/g, ' ')
  const check = validateFen(fen)
  if (!check.ok) {
    showMessage('Invalid FEN, nothing changed: ' + check.error)
    return false
  }
  newGame(new Chess(fen))
  return true
}

function loadPgn(text) {
  const chess = new Chess()
  try {
    chess.loadPgn(text.trim())
  } catch (error) {
    showMessage('Invalid PGN, nothing changed: ' + (error.message || error).toString().split('\n')[0])
    return false
  }
  if (!text.trim()) {
    showMessage('Invalid PGN, nothing changed: the text is empty')
    return false
  }
  newGame(chess)
  return true
}

function exportText(text, what) {
  $('io').value = text
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(text).then(
      () => showMessage(what + ' copied', 'note'),
      () => showMessage(what + ' below', 'note'),
    )
  else showMessage(what + ' below', 'note')
}

function setUp() {
  const threads = $('threads')
  for (let n = 1; n <= engine.maxThreads; n++) {
    const option = document.createElement('option')
    option.value = option.textContent = String(n)
    threads.append(option)
  }
  threads.value = String(engine.threads)
  threads.disabled = !isolated
  $('new').onclick = () => newGame()
  $('takeback').onclick = () => takeBack()
  // a flip waits for the one before it to be done
  let flipping = Promise.resolve()
  $('flip').onclick = () => {
    flipping = flipping.then(() =>
      board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true),
    )
  }
  $('mode').onchange = () => refresh({ animate: false })
  $('color').onchange = () => {
    board.setOrientation(userColor() === 'w' ? COLOR.white : COLOR.black, false)
    refresh({ animate: false })
  }
  $('strength').onchange = () => {
    if (mode() === 'play') refresh({ animate: false })
  }
  $('multipv').onchange = () => {
    if (mode() === 'analyse') refresh({ animate: false })
  }
  threads.onchange = async () => {
    await engine.stop()
    await engine.setThreads(Number(threads.value))
    drawEngineInfo()
    refresh({ animate: false })
  }
  $('load-fen').onclick = () => loadFen($('io').value)
  $('load-pgn').onclick = () => loadPgn($('io').value)
  $('copy-fen').onclick = () => exportText(game.fen(), 'FEN')
  $('copy-pgn').onclick = () => exportText(game.pgn(), 'PGN')
  board.enableMoveInput(inputHandler)
}

async function main() {
  setUp()
  drawBoard(false)
  refreshTexts()
  $('engine-info').textContent = 'Loading the engine…'
  const began = performance.now()
  try {
    await engine.start()
  } catch (error) {
    showMessage('The engine did not start: ' + error)
    return
  }
  document.body.dataset.engineReady = 'true'
  document.body.dataset.engineLoadMs = String(Math.round(performance.now() - began))
  drawEngineInfo()
  refresh({ animate: false })
}

// for the tests and for the curious: the game and the engine
window.tarvik = { get game() { return game }, engine, get evals() { return evals } }
main()
