// A program that needs DLLs a Windows installation does not have (zlib1,
// plainly imported) or that the allowlist does not name (dbghelp, imported
// with delay): the import check must refuse it and name both.
extern "C" const char* zlibVersion();
extern "C" int __stdcall SymCleanup(void* process);

int main(int argc, char**) {
  if (argc > 5) SymCleanup(nullptr);
  return zlibVersion() != nullptr ? 0 : 1;
}
