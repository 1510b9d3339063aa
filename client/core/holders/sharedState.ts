/** The shared state record of the work-management pages and the one way it changes. */
export interface SharedState {
  refresh: boolean;
  confirmDelete: boolean;
  listEnvironments: unknown[];
  listPipelines: unknown[];
  loadingButton: boolean;
  inputsEmpty: boolean;
  inputEmptyId: number;
  amountCheckList: number;
  amountComments: number;
  environmentPrivacy: string;
  nameFolder: string;
  selectedEmoji: string;
}

export const initialSharedState: SharedState = {
  refresh: false,
  confirmDelete: false,
  listEnvironments: [],
  listPipelines: [],
  loadingButton: false,
  inputsEmpty: false,
  inputEmptyId: 0,
  amountCheckList: 0,
  amountComments: 0,
  environmentPrivacy: "",
  nameFolder: "",
  selectedEmoji: "",
};

const FIELD_OF_ACTION = {
  SET_REFRESH: "refresh",
  SET_CONFIRM_DELETE: "confirmDelete",
  SET_LIST_PIPELINES: "listPipelines",
  SET_LOADING_BUTTON: "loadingButton",
  SET_LIST_ENVIRONMENT: "listEnvironments",
  SET_INPUT_EMPTY: "inputsEmpty",
  SET_INPUT_EMPTY_ID: "inputEmptyId",
  SET_AMOUNT_CHECKLIST: "amountCheckList",
  SET_AMOUNT_COMMENTS: "amountComments",
  SET_ENVIRONMENT_PRIVACY: "environmentPrivacy",
  SET_NAME_FOLDER: "nameFolder",
  SET_SELECTED_EMOJI: "selectedEmoji",
} as const satisfies Record<string, keyof SharedState>;

type FieldOfAction = typeof FIELD_OF_ACTION;
export type SharedStateActionType = keyof FieldOfAction;

export type SharedStateAction =
  | { [T in SharedStateActionType]: { type: T; payload: SharedState[FieldOfAction[T]] } }[SharedStateActionType]
  | { type: string; payload?: unknown };

/** Each known action sets its one field; any other action leaves the record as it is. */
export function sharedStateReducer(state: SharedState, action: SharedStateAction): SharedState {
  if (!Object.hasOwn(FIELD_OF_ACTION, action.type)) return state;
  const field = FIELD_OF_ACTION[action.type as SharedStateActionType];
  return { ...state, [field]: action.payload };
}
