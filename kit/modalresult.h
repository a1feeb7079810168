#pragma once

namespace kit {

// How a modal window or dialog was closed.
enum class ModalResult { None, Ok, Cancel, Yes, No, Closed };

} // namespace kit
