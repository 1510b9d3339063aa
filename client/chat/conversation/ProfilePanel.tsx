import { Dialog } from "radix-ui";
import { MessageSquare, X } from "lucide-react";
import { createContext, useCallback, useContext, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterprisePeopleQuery } from "../chatQueries";
import type { ChatDetail, ChatPerson } from "../chatRecords";
import { useChatActions } from "../useChatActions";
import { isActive, mailtoOf, profileOf } from "./people";
import { PersonAvatar } from "./PersonAvatar";

type OpenProfile = (person: ChatPerson, chat: ChatDetail) => void;

const ProfilePanelContext = createContext<OpenProfile | null>(null);

/** Opens a person's profile panel; null where no page offers one (names then stay plain text). */
export const useOpenProfile = () => useContext(ProfilePanelContext);

/** One profile panel for a conversation page: its header and its messages open it. */
export function ProfilePanelProvider({ children }: { children: ReactNode }) {
  const [shown, setShown] = useState<{ person: ChatPerson; chat: ChatDetail } | null>(null);
  const open = useCallback<OpenProfile>((person, chat) => setShown({ person, chat }), []);
  return (
    <ProfilePanelContext.Provider value={open}>
      {children}
      {shown && <ProfilePanel person={shown.person} chat={shown.chat} onClose={() => setShown(null)} />}
    </ProfilePanelContext.Provider>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col">
      <dt className="text-xs text-zinc-500">{label}</dt>
      <dd className="break-all text-sm">{children}</dd>
    </div>
  );
}

/** Who someone is: picture, name, role, presence, a way to message them, contact and about. */
function ProfilePanel({ person, chat, onClose }: { person: ChatPerson; chat: ChatDetail; onClose: () => void }) {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { enterprise, onlineUsers } = useEnterpriseContext();
  const people = useEnterprisePeopleQuery(enterprise?.id ?? null);
  const { openDirectChat } = useChatActions();
  const profile = profileOf(person, chat, { enterprisePeople: people.data, ownUser: user });
  if (!profile) return null;
  const active = isActive(profile.id, onlineUsers, user?.id);
  const mailto = mailtoOf(profile.email);

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Content
          data-testid="profile-panel"
          aria-describedby={undefined}
          className="fixed inset-y-0 right-0 z-50 flex w-[300px] flex-col gap-4 overflow-y-auto border-l border-zinc-200 bg-white p-4 shadow-xl dark:border-zinc-800 dark:bg-zinc-950"
        >
          <div className="flex items-center justify-between">
            <Dialog.Title className="text-base font-semibold">Perfil</Dialog.Title>
            <Dialog.Close aria-label={t("close", "Fechar")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          <div className="flex flex-col items-center gap-1 text-center">
            <PersonAvatar name={profile.name} picture={profile.picture} colour={profile.colour} letter={profile.letter} size={80} />
            <p className="mt-1 text-base font-semibold" data-testid="profile-name">
              {profile.name}
            </p>
            {profile.role && <p className="text-xs text-zinc-500">{profile.role}</p>}
            {profile.partner && <span className="rounded bg-violet-100 px-1.5 text-xs text-violet-800 dark:bg-violet-900 dark:text-violet-100">{profile.partner}</span>}
            <p className="flex items-center gap-1 text-xs" data-testid="profile-presence">
              <span className={`size-2 rounded-full ${active ? "bg-emerald-500" : "bg-zinc-400"}`} aria-hidden />
              {active ? "Ativo" : "Offline"}
            </p>
          </div>
          {!profile.isSelf && (
            <button
              type="button"
              onClick={() => {
                onClose();
                void openDirectChat({ id: profile.id, name: profile.name });
              }}
              className="flex items-center justify-center gap-2 rounded-md bg-violet-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-violet-700"
            >
              <MessageSquare className="size-4" aria-hidden /> Mensagem
            </button>
          )}
          <section className="flex flex-col gap-2">
            <h3 className="text-sm font-semibold">Informações de contato</h3>
            <dl className="flex flex-col gap-2">
              <Field label="Endereço de e-mail">
                {mailto ? (
                  <a href={mailto} target="_blank" rel="noopener noreferrer" className="text-sky-700 underline dark:text-sky-300">
                    {profile.email}
                  </a>
                ) : (
                  (profile.email ?? "—")
                )}
              </Field>
              <Field label="Telefone">{profile.phone ?? "—"}</Field>
            </dl>
          </section>
          <section className="flex flex-col gap-1">
            <h3 className="text-sm font-semibold">Sobre mim</h3>
            <p className="text-sm whitespace-pre-wrap text-zinc-700 dark:text-zinc-300">{profile.about ?? "—"}</p>
          </section>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
