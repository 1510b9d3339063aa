/** One save of a section: its payload and the enterprise it was made for. */
export interface SectionSave<P> {
  enterpriseUuid: string;
  payload: P;
}

export interface SaveQueueCallbacks<P> {
  onSaved: (save: SectionSave<P>) => void;
  onError: (error: unknown, save: SectionSave<P>) => void;
}

export interface SaveQueue<P> {
  /** Replaces any save still waiting and starts sending unless a request is running. */
  enqueue: (save: SectionSave<P>) => void;
}

/**
 * At most one request in flight: changes made while one runs wait as a single pending save
 * (the newest replaces older ones), sent when it ends. A failure is reported only when nothing
 * newer is waiting, which is then sent instead.
 */
export function createSaveQueue<P>(send: (save: SectionSave<P>) => Promise<unknown>, callbacks: SaveQueueCallbacks<P>): SaveQueue<P> {
  let pending: SectionSave<P> | null = null;
  let running = false;

  async function drain() {
    running = true;
    while (pending) {
      const current = pending;
      try {
        await send(current);
        if (pending === current) pending = null;
        callbacks.onSaved(current);
      } catch (error) {
        if (pending === current) {
          pending = null;
          callbacks.onError(error, current);
        }
      }
    }
    running = false;
  }

  return {
    enqueue(save) {
      pending = save;
      if (!running) void drain();
    },
  };
}

/** The save queues of a form kept per enterprise: one per enterprise and section. */
export interface SaveQueues<S extends string, P> {
  enqueue: (section: S, save: SectionSave<P>) => void;
}

/**
 * A queue per (enterprise, section), so that a change waiting in one enterprise is never replaced
 * by a change to the same section of another one, made after switching enterprise.
 */
export function createSaveQueues<S extends string, P>(send: (save: SectionSave<P>) => Promise<unknown>, callbacks: SaveQueueCallbacks<P>): SaveQueues<S, P> {
  const queues = new Map<string, SaveQueue<P>>();
  return {
    enqueue(section, save) {
      const key = JSON.stringify([save.enterpriseUuid, section]);
      let queue = queues.get(key);
      if (!queue) {
        queue = createSaveQueue(send, callbacks);
        queues.set(key, queue);
      }
      queue.enqueue(save);
    },
  };
}
