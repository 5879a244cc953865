#pragma once

// Each folder of src/ has a namespace of its name inside `tobrin`. The framework's folders are the vocabulary of the
// whole game, so their names need no prefix; services and play folders name each other (`cloud::ReturnCode`).
namespace tobrin {

namespace base {}
namespace engine {}
namespace core {}
namespace boot {}
namespace platform {}
namespace ui {}
namespace views {}

using namespace base;
using namespace engine;
using namespace core;
using namespace boot;
using namespace platform;
using namespace ui;
using namespace views;

}  // namespace tobrin
