// The WebAssembly engine in a worker, spoken to in UCI. With cross-origin
// isolation the page has shared memory and runs the build with search
// threads; without it, the build with one thread, whose search holds its
// worker until it ends by itself: a stop then ends the worker and starts a
// fresh one.

export const isolated = typeof SharedArrayBuffer !== 'undefined' && self.crossOriginIsolated === true

export class Engine {
  constructor({ onLine = () => {}, onStatus = () => {} } = {}) {
    this.onLine = onLine
    this.onStatus = onStatus
    this.threads = isolated ? Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 4)) : 1
    this.maxThreads = isolated ? Math.max(1, navigator.hardwareConcurrency || 1) : 1
    // a phone with little memory gets a smaller table than the engine's 64 MB
    this.hash = navigator.deviceMemory && navigator.deviceMemory < 2 ? 16 : 64
    this.url = isolated ? 'engine/mt/tarvik.js' : 'engine/st/tarvik.js'
    this.name = ''
    this.worker = null
    this.waiters = []
    this.current = null // the running search: { resolve, lines }
    this.chain = Promise.resolve()
    this.multiPv = 1
    this.loadMs = 0
  }

  // one after another: a search or a stop waits for what came before it
  queue(task) {
    const run = this.chain.then(task, task)
    this.chain = run.catch(() => {})
    return run
  }

  send(line) {
    this.worker.postMessage(line)
  }

  waitFor(predicate) {
    return new Promise((resolve) => this.waiters.push({ predicate, resolve }))
  }

  receive(line) {
    if (typeof line !== 'string') {
      if (line && 'exit' in line) this.onStatus('the engine ended with status ' + line.exit)
      return
    }
    this.onLine(line)
    if (line.startsWith('id name ')) this.name = line.slice(8)
    if (this.current) {
      if (line.startsWith('bestmove')) {
        const search = this.current
        this.current = null
        search.resolve({ bestmove: line.split(/\s+/)[1], lines: search.lines, stopped: search.stopped })
      } else if (line.startsWith('info')) {
        this.current.lines.push(line)
        if (this.current.onInfo) this.current.onInfo(line)
      }
    }
    this.waiters = this.waiters.filter((w) => {
      if (!w.predicate(line)) return true
      w.resolve(line)
      return false
    })
  }

  async start() {
    const began = performance.now()
    this.worker = new Worker(this.url)
    this.worker.onmessage = (event) => this.receive(event.data)
    this.worker.onerror = (event) => this.onStatus('engine error: ' + (event.message || event))
    this.send('uci')
    await this.waitFor((l) => l === 'uciok')
    this.send('setoption name Hash value ' + this.hash)
    this.send('setoption name Threads value ' + this.threads)
    if (this.multiPv !== 1) this.send('setoption name MultiPV value ' + this.multiPv)
    this.send('isready')
    await this.waitFor((l) => l === 'readyok')
    this.loadMs = performance.now() - began
  }

  setThreads(count) {
    return this.queue(async () => {
      this.threads = Math.max(1, Math.min(count, this.maxThreads))
      this.send('setoption name Threads value ' + this.threads)
      this.send('isready')
      await this.waitFor((l) => l === 'readyok')
    })
  }

  // Searches the position (a UCI position command) with the go command and
  // resolves to { bestmove, lines, stopped } at its end; onInfo sees each
  // info line as it comes.
  search(position, go, { multiPv = 1, onInfo } = {}) {
    return this.queue(async () => {
      await this.stopNow()
      if (multiPv !== this.multiPv) {
        this.multiPv = multiPv
        this.send('setoption name MultiPV value ' + multiPv)
      }
      const done = new Promise((resolve) => {
        this.current = { resolve, lines: [], onInfo, stopped: false }
      })
      this.send(position)
      this.send(go)
      return { done }
    })
  }

  // ends the running search, if any; resolves once the engine is ready for
  // the next one
  stop() {
    return this.queue(() => this.stopNow())
  }

  async stopNow() {
    if (!this.current) return
    const search = this.current
    search.stopped = true
    if (isolated) {
      const answered = this.waitFor((l) => l.startsWith('bestmove'))
      this.send('stop')
      await answered
      return
    }
    this.worker.terminate()
    this.current = null
    this.waiters = []
    search.resolve({ bestmove: null, lines: search.lines, stopped: true })
    await this.start()
  }
}
