import { z } from "zod";

/** The sign-up from an invitation: the password rules of that page, messages as translation keys. */
export const inviteSignUpSchema = z
  .object({
    name: z.string().trim().min(1, "error_name_required"),
    email: z.string().trim().email("error_email_invalid"),
    password: z.string().min(8, "error_password_quantity").regex(/[A-Za-z]/, "error_password_contain").regex(/\d/, "error_password_contain"),
    confirm: z.string(),
  })
  .refine((form) => form.confirm === form.password, { path: ["confirm"], message: "Senhas são diferentes." });

export type InviteSignUpForm = z.infer<typeof inviteSignUpSchema>;
