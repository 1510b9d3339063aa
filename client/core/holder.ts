import { createContext, useContext, type Context } from "react";

/**
 * A state holder's context and its reading hook. Reading a holder outside its provider is a
 * programming error, so the hook fails at once with the holder's own message.
 */
export function createHolder<T>(message: string): [Context<T | null>, () => T] {
  const HolderContext = createContext<T | null>(null);
  function useHolder(): T {
    const value = useContext(HolderContext);
    if (value === null) throw new Error(message);
    return value;
  }
  return [HolderContext, useHolder];
}
