// What other modules may know of Washplan: its module name. Everything else is reached through
// the host (commands) and the base libraries (print themes, catalogue handlers).
#pragma once

inline constexpr const wchar_t* kWashplanModule = L"Washplan18";
