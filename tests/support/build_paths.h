#pragma once
// Where this build's checkout, program folder and outside stand-in program
// lie. The build writes their values into one file of its own
// (build_paths.cpp in the build folder), so that no other test file carries
// the checkout's path and their compiled objects are the same in every
// checkout.

namespace kv::test {

// The checkout's top folder.
extern const char* const kSourceDir;
// The program folder the build fills (the program, its tools and data files).
extern const char* const kProgramDir;
// The program folder's files as this build made them, before a run of the
// program or its user changed any (the build never writes over such a file).
extern const char* const kProgramStageDir;
// The outside project-information stand-in the File menu's tests run.
extern const char* const kQuenbyExe;

}  // namespace kv::test
