/*
 * Hands the command line to app_main and returns its exit status.
 */
#include "app/app_main.h"

int main(int argc, char** argv) { return rp::app_main(argc, argv); }
