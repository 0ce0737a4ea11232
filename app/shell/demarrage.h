#pragma once
// The start procedure of the program.
