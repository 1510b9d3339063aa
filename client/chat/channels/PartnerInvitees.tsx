import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useChatDirectoriesQuery } from "../chatQueries";
import { partnerPeopleOf, type PartnerPerson } from "../directory/partnerPeople";

/** The people partner enterprises share with the enterprise: those its channels may take in. */
export function usePartnerInvitees(enterpriseId: number | null): PartnerPerson[] {
  const directories = useChatDirectoriesQuery(enterpriseId);
  return useMemo(() => partnerPeopleOf(directories.data).filter((person) => person.is_invitee), [directories.data]);
}

/** The "Zibo Connect" part of a member picker: partner invitees to tick, each with their enterprise. */
export function PartnerPickList({ people, picked, onToggle }: { people: PartnerPerson[]; picked: string[]; onToggle: (id: string, on: boolean) => void }) {
  const { t } = useTranslation();
  if (people.length === 0) return null;
  return (
    <section data-testid="partner-invitees">
      <h3 className="px-1 pt-1 text-xs font-medium text-zinc-500 uppercase">{t("chat_page.partner_group", "Zibo Connect")}</h3>
      <ul className="flex flex-col">
        {people.map((person) => {
          const id = String(person.id);
          return (
            <li key={id}>
              <label className="flex items-center gap-2 px-1 py-1 text-sm">
                <input type="checkbox" checked={picked.includes(id)} onChange={(event) => onToggle(id, event.target.checked)} />
                {person.name}
                {person.email && <span className="text-xs text-zinc-500">{person.email}</span>}
                {person.origin_enterprise?.name && (
                  <span className="rounded bg-violet-100 px-1.5 text-xs text-violet-800 dark:bg-violet-900 dark:text-violet-100">{person.origin_enterprise.name}</span>
                )}
              </label>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
