import appIcon from "../../assets/app-icon.png";

/** The brand-coloured layer shown while the application or the user's language loads. */
export function Splash() {
  return (
    <div className="zibo-splash" role="status" aria-live="polite" aria-label="Zibo" data-testid="splash">
      <img className="zibo-splash-icon" src={appIcon} alt="" width={80} height={80} />
    </div>
  );
}
