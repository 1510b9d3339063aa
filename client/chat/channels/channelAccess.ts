import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { isEnterpriseOwner, roleFlags } from "../../core/session/roles";
import type { ChatDetail } from "../chatRecords";
import { mayAddPeople, myRoleIn } from "./members";

/**
 * Whether the signed-in user may change this channel (and open its settings): its owner or
 * admins, or the enterprise's owners and managers, as the work service allows.
 */
export function useCanManageChannel(chat: ChatDetail | null | undefined): boolean {
  const { user, role } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const mine = myRoleIn(chat?.participants, user?.id);
  return mine === "owner" || mine === "admin" || isEnterpriseOwner(role, enterprise, user) || roleFlags(role).isManager;
}

/** Whether the signed-in user may add people to this channel (see `mayAddPeople`). */
export function useCanAddPeople(chat: ChatDetail | null | undefined): boolean {
  const { user } = useAuth();
  const canManage = useCanManageChannel(chat);
  return chat ? mayAddPeople(chat, user?.id, canManage) : false;
}
