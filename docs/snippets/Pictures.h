// The guide pages' small examples: each file builds one picture on a form,
// between "//! [example]" markers that the page quotes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vrx/host/Forms.h"

namespace pictures {

struct Picture {
  std::string name;  // the PNG's file name stem
  int width, height;
  std::function<void(vrx::TForm& form)> build;
};

std::vector<Picture>& All();

struct Registrar {
  explicit Registrar(Picture p) { All().push_back(std::move(p)); }
};

}  // namespace pictures
