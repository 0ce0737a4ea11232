#include "shell/demarrage.h"

int main() { return 0; }
