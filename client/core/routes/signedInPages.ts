// The frames and pages behind sign-in, loaded together on first use (see lazyPages).
export { MainFrame } from "../frame/MainFrame";
export { EnterprisesFrame } from "../frame/SimpleFrames";
export { EnterpriseGate } from "../session/EnterpriseGate";
export { EntryRedirectPage } from "../session/EntryRedirectPage";
export { ProfileUserPage } from "../session/profile/ProfileUserPage";
