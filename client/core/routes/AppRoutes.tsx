import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { Navigate, Route, Routes } from "react-router";
import {
  ConnectionInvitePage,
  ConnectionPage,
  ConnectionsPage,
  DangerZonePage,
  EnterprisePathPage,
  EnterpriseSettingsHub,
  EnterpriseSettingsLayout,
  EnvironmentStep,
  InvitePage,
  InviteSignUpPage,
  InviteStep,
  ManageEnterprisesNav,
  ManageEnterprisesPage,
  MembersPage,
  OnboardingRoute,
  RestoreEnterprisePage,
  TipsStep,
  UsageTypeStep,
  WelcomeStep,
  WorkspacePage,
} from "../../enterprise/lazyPages";
import { PlaceholderPage } from "../pages/PlaceholderPage";
import { EnterpriseAdminGuard, EnterpriseOwnerGuard } from "../session/EnterpriseAdminGuard";
import { LoginPage } from "../session/pages/LoginPage";
import { AuthGuard, OnboardingGuard, VerifiedEmailGuard } from "./guards";
import {
  EmailVerifiedPage,
  EnterpriseGate,
  EnterprisesFrame,
  EntryRedirectPage,
  ForgotPasswordPage,
  MainFrame,
  NotFoundPage,
  ProfileUserPage,
  ResetPasswordPage,
  SignUpPage,
  VerifyEmailPage,
} from "./lazyPages";
import { EntryFileRedirect, ProfileTabRedirect } from "./redirects";
import { EnvironmentLayout } from "../../work/workRoutes";

const page = (titleKey: string) => <PlaceholderPage titleKey={titleKey} />;

const ChatHomePage = lazy(() => import("../../chat/conversation/ChatHomePage"));
const MessagesPage = lazy(() => import("../../chat/conversation/MessagesPage"));
const ScheduledPage = lazy(() => import("../../chat/scheduled/ScheduledPage"));
const ChatFilesPage = lazy(() => import("../../chat/files/FilesPage"));
const DirectoryPage = lazy(() => import("../../chat/directory/DirectoryPage"));
const EnvironmentWithChat = lazy(() => import("../../chat/environment/EnvironmentWithChat"));
const ChatSearchPage = lazy(() => import("../../chat/search/SearchPage"));
const EnterpriseWebhooksPage = lazy(() => import("../../chat/channels/EnterpriseWebhooksPage"));
const NotificationsPage = lazy(() => import("../../notifications/NotificationsPage"));

/** A feature page loaded on first use; the frame stays while its code arrives. */
function lazyPage(Page: ComponentType) {
  return (
    <Suspense fallback={null}>
      <Page />
    </Suspense>
  );
}

function withEnvironmentChat(content: ReactNode) {
  return (
    <Suspense fallback={content}>
      <EnvironmentWithChat>{content}</EnvironmentWithChat>
    </Suspense>
  );
}

/** The working pages of an enterprise, under `/c/:enterprise_id` or the active enterprise. */
function enterprisePages() {
  return (
    <>
      <Route path="models" element={page("page_models")} />
      <Route path="models/:model_id" element={page("page_models")} />
      <Route path="my-tasks">
        <Route index element={<Navigate to="list" replace />} />
        <Route path="list" element={page("page_my_tasks")} />
        <Route path="calendar" element={page("page_my_tasks_calendar")} />
      </Route>
      <Route path="notes" element={page("page_notes")} />
      <Route path="chat">
        <Route index element={lazyPage(ChatHomePage)} />
        <Route path="scheduled">
          <Route index element={lazyPage(ScheduledPage)} />
        </Route>
        <Route path="directories">
          <Route index element={<Navigate to="people" replace />} />
          <Route path=":variant" element={lazyPage(DirectoryPage)} />
        </Route>
        <Route path=":chat_id">
          <Route index element={<Navigate to="messages" replace />} />
          <Route path="messages" element={lazyPage(MessagesPage)} />
          <Route path="files" element={lazyPage(ChatFilesPage)} />
          <Route path="scheduled" element={lazyPage(ScheduledPage)} />
          <Route path="search" element={lazyPage(ChatSearchPage)} />
        </Route>
      </Route>
      <Route path="settings" element={page("page_environments")} />
      <Route path="whatsapp" element={page("page_whatsapp")} />
      <Route path="notification" element={lazyPage(NotificationsPage)} />
      <Route path="trash" element={page("page_trash")} />
      <Route path="profile/affiliates" element={<ProfileTabRedirect tab="affiliates" />} />
      <Route path="profile/profile-user" element={<ProfileUserPage />} />
      <Route path="profile/password" element={<ProfileTabRedirect tab="security" />} />
      <Route element={<EnterpriseAdminGuard />}>
        <Route path="profile/profile-enterprise" element={<EnterpriseSettingsLayout />}>
          <Route index element={<Navigate to="information" replace />} />
          <Route path="information" element={<EnterpriseSettingsHub />} />
          <Route path="members" element={<MembersPage />} />
          <Route path="zibo-connect" element={<ConnectionsPage />} />
          <Route path="zibo-connect/:connectionUuid" element={<ConnectionPage />} />
          {["forms", "imports", "exports", "whatsapp"].map((tab) => (
            <Route key={tab} path={tab} element={page("page_profile_enterprise")} />
          ))}
          <Route path="webhooks" element={lazyPage(EnterpriseWebhooksPage)} />
          <Route element={<EnterpriseOwnerGuard />}>
            <Route path="workspace" element={<WorkspacePage />} />
            <Route path="danger-zone" element={<DangerZonePage />} />
          </Route>
        </Route>
        <Route path="profile/automation" element={page("page_profile_enterprise")} />
      </Route>
      <Route path="language" element={<ProfileTabRedirect tab="language" />} />
      <Route path="f/:folder_id" element={page("page_folder")} />
      <Route path="e/:environment_id" element={lazyPage(EnvironmentLayout)}>
        {environmentViews()}
      </Route>
      <Route path="t/:task_id/k" element={page("page_card")} />
      <Route path="t/:task_id/card" element={page("page_card")} />
    </>
  );
}

/** An environment's views, under the enterprise and at the top level alike. */
function environmentViews() {
  return (
    <>
      <Route path="k" element={withEnvironmentChat(page("page_environment"))} />
      <Route path="calendar" element={withEnvironmentChat(page("page_environment"))} />
      <Route path="graphics" element={withEnvironmentChat(page("page_environment"))} />
      <Route path="list" element={withEnvironmentChat(page("page_environment"))} />
      <Route path="t/:task_id/k" element={page("page_environment")} />
      <Route path="t/:task_id/card" element={page("page_card")} />
    </>
  );
}

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/index.html" element={<EntryFileRedirect />} />
      <Route path="/admin/login" element={page("page_admin_login")} />
      <Route path="/admin">
        <Route index element={<Navigate to="/admin/dashboard" replace />} />
        <Route path="dashboard" element={page("page_admin")} />
        <Route path="releases" element={page("page_admin")} />
        <Route path="models">
          <Route index element={<Navigate to="/admin/models/categories" replace />} />
          <Route path="categories" element={page("page_admin")} />
          <Route path="catalog" element={page("page_admin")} />
          <Route path="catalog/:model_id" element={page("page_admin")} />
        </Route>
      </Route>

      <Route path="/invite/:uuid" element={<InvitePage />} />
      <Route path="/login" element={<LoginPage />} />
      <Route path="/login/:enterprise_uuid" element={<LoginPage />} />
      <Route path="/sign-up" element={<SignUpPage />} />
      <Route path="/sign-up/invite/:uuid" element={<InviteSignUpPage />} />
      <Route path="/forgot-password" element={<ForgotPasswordPage />} />
      <Route path="/reset-password" element={<ResetPasswordPage />} />
      <Route path="/form/success" element={page("page_form_success")} />
      <Route path="/email-verified" element={<EmailVerifiedPage />} />
      <Route path="/connection-invite/:uuid" element={<ConnectionInvitePage />} />

      <Route element={<AuthGuard />}>
        {/* `/onboarding/enterprise` is the wizard's enterprise step while the wizard runs and the
            page that creates another enterprise once it is done: OnboardingRoute picks the frame
            and EnterprisePathPage the content, on the same onboarding status. */}
        <Route path="/onboarding" element={<OnboardingRoute />}>
          <Route index element={null} />
          <Route path="welcome" element={<WelcomeStep />} />
          <Route path="usage-type" element={<UsageTypeStep />} />
          <Route path="enterprise" element={<EnterprisePathPage />} />
          <Route path="invite" element={<InviteStep />} />
          <Route path="environment" element={<EnvironmentStep />} />
          <Route path="tips" element={<TipsStep />} />
        </Route>
        <Route path="/verify-email" element={<VerifyEmailPage />} />

        <Route element={<VerifiedEmailGuard />}>
          <Route element={<OnboardingGuard />}>
            <Route path="/" element={<EntryRedirectPage />} />
            <Route path="/c" element={<EntryRedirectPage />} />
            <Route element={<EnterprisesFrame bar={(collapsed) => <ManageEnterprisesNav collapsed={collapsed} />} />}>
              <Route path="/manage-enterprises" element={<ManageEnterprisesPage />} />
              <Route path="/manage-enterprises/recover/:uuid" element={<RestoreEnterprisePage />} />
            </Route>
            <Route element={<MainFrame />}>
              <Route path="/c/:enterprise_id" element={<EnterpriseGate />}>
                <Route index element={page("page_home")} />
                {enterprisePages()}
              </Route>
              <Route path="/language" element={<ProfileTabRedirect tab="language" />} />
              <Route path="/f/:folder_id" element={page("page_folder")} />
              <Route path="/e/:environment_id" element={lazyPage(EnvironmentLayout)}>
                {environmentViews()}
              </Route>
              <Route path="/t/:task_id/k" element={page("page_card")} />
              <Route path="/contact" element={page("page_contacts")} />
            </Route>
          </Route>
        </Route>
      </Route>

      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
