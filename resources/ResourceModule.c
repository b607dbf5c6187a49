/* The resource module holds resources only; a shared object needs one symbol. */
int Z410ResourceModule(void) { return 1; }
