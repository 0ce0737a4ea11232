#pragma once

// Qt's `signals` keyword macro breaks glib's headers when Qt was included first.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
