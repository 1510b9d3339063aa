// A library with an updater entry point of another contract, as an older or newer build has.
extern "C" __attribute__((visibility("default"))) int zibo_update_module_open_v0() { return 0; }
