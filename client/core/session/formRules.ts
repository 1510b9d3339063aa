import { z } from "zod";

/** Field rules of the account pages; messages are translation keys. */

export const signUpPassword = z
  .string()
  .min(8, "error_password_requirements")
  .regex(/[A-Za-z]/, "error_password_requirements")
  .regex(/\d/, "error_password_requirements");

/** Letters, digits and eight specials; at least one lower-case, one upper-case and one special. */
export const profilePassword = z
  .string()
  .min(8, "erro_password_contain")
  .regex(/^[A-Za-z\d!@#$%^&*]+$/, "erro_password_contain")
  .regex(/[a-z]/, "erro_password_contain")
  .regex(/[A-Z]/, "erro_password_contain")
  .regex(/[!@#$%^&*]/, "erro_password_contain");

export const signUpSchema = z
  .object({
    name: z.string().trim().min(1, "error_name_required"),
    email: z.string().trim().email("error_email_invalid"),
    password: signUpPassword,
    confirm: z.string().min(1, "error_confirm_password_required"),
    terms: z.boolean().refine((accepted) => accepted, "error_terms"),
  })
  .refine((form) => form.confirm === "" || form.confirm === form.password, { path: ["confirm"], message: "error_different_password" });

export const resetPasswordSchema = z
  .object({ password: z.string().min(6, "error_reset_password_length"), confirm: z.string().min(6, "error_reset_password_length") })
  .refine((form) => form.confirm === form.password, { path: ["confirm"], message: "error_different_password" });

export const changePasswordSchema = z
  .object({ current: z.string().min(1, "current_password_required"), fresh: profilePassword, confirm: z.string() })
  .refine((form) => form.confirm === form.fresh, { path: ["confirm"], message: "passwords_are_different" });

export type SignUpForm = z.infer<typeof signUpSchema>;

/** Per-field errors of a refused sign-up (`error.fields`: field and message), or null when there are none. */
export function signUpFieldErrors(error: unknown): Record<string, string> | null {
  const fields = (error as { fields?: unknown } | null)?.fields;
  if (!Array.isArray(fields)) return null;
  const out: Record<string, string> = {};
  for (const entry of fields) {
    const { field, error: message } = (entry ?? {}) as { field?: unknown; error?: unknown };
    if (typeof field === "string" && typeof message === "string" && !(field in out)) out[field] = message;
  }
  return Object.keys(out).length > 0 ? out : null;
}
