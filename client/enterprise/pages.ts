/** The enterprise pages, loaded together on first use (see lazyPages). */
export { ManageEnterprisesPage } from "./pages/ManageEnterprisesPage";
export { ManageEnterprisesNav } from "./pages/ManageEnterprisesNav";
export { RestoreEnterprisePage } from "./pages/RestoreEnterprisePage";
export { InvitePage } from "./pages/InvitePage";
export { InviteSignUpPage } from "./pages/InviteSignUpPage";
export { ConnectionInvitePage } from "./pages/ConnectionInvitePage";
export { EnterpriseSettingsLayout } from "./settings/EnterpriseSettingsLayout";
export { EnterpriseSettingsHub } from "./settings/EnterpriseSettingsHub";
export { WorkspacePage } from "./settings/WorkspacePage";
export { MembersPage } from "./settings/MembersPage";
export { ConnectionsPage } from "./settings/ConnectionsPage";
export { ConnectionPage } from "./settings/ConnectionPage";
export { DangerZonePage } from "./settings/DangerZonePage";
