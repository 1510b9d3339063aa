/** The sound of a new chat message: loaded once, one play at a time, always from its start. */

export const ALERT_SOUND_URL = "/SFX/new-message.mp3";
const VOLUME = 0.7;

export interface AlertSound {
  play(): void;
}

export function createAlertSound(url = ALERT_SOUND_URL): AlertSound {
  let audio: HTMLAudioElement | null = null;
  const load = () => {
    if (!audio && typeof Audio !== "undefined") {
      audio = new Audio(url);
      audio.preload = "auto";
      audio.volume = VOLUME;
    }
    return audio;
  };
  load();
  return {
    play() {
      const sound = load();
      if (!sound) return;
      try {
        sound.currentTime = 0;
        // Autoplay rules or a missing device may refuse; an alert without sound is still an alert.
        void sound.play()?.catch(() => undefined);
      } catch {
        // Same as above, for engines that throw instead of rejecting.
      }
    },
  };
}
