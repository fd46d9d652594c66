// Prints what WinMain was given, for the test of the entry point: a program
// with WinMain and no main.
#include <windows.h>
#include <stdio.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  printf("instance %s, previous %s, show %d, command line [%s]\n",
         hInstance == GetModuleHandle(NULL) ? "module" : "other",
         hPrevInstance == NULL ? "none" : "some", nCmdShow, lpCmdLine);
  return 0;
}
