import { settings } from "../settings";
import { ServiceApiClient } from "./ServiceApiClient";

/** The work service client: every endpoint of the feature services goes through it. */
export const workService = new ServiceApiClient({ baseURL: settings.apiBaseUrl });
