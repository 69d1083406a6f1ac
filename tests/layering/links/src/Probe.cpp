// Defines one function that takes no arguments and always returns zero.
int ketraLayerProbe() { return 0; }
