// Program selection and the listings of what a host sees of an effect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace render {

// Every program's name: effGetProgramNameIndexed, or, for effects that do not
// answer it, by switching to each program and back as hosts do.
std::vector<std::string> programNames(vsthost::Plugin* plugin);

// Selects a program by number (from 0) or name (exact, then ignoring case and
// surrounding spaces when that is unique). Answers false and a one-line reason.
bool selectProgram(vsthost::Plugin* plugin, const std::string& wanted, std::string* error);


void printPrograms(vsthost::Plugin* plugin, std::FILE* out);
void printParameters(vsthost::Plugin* plugin, std::FILE* out);

}  // namespace render
