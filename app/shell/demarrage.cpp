#include "shell/demarrage.h"
