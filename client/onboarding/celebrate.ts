/** Session storage flag: the wizard has ended and its completion dialog is due. */
export const CELEBRATE_KEY = "onboarding_celebrate";
