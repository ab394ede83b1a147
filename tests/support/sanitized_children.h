#pragma once
// How the test programs start other processes when built with ThreadSanitizer (see the .cpp).

// Called once by the tests' main: keeps this file's part of the test program in it. Does
// nothing itself.
void KeepSanitizedChildren();
