// Making, copying, erasing and re-protecting key carriers (see the PSE_ functions in
// mespro.h).
#pragma once

namespace mespro {

void GenerateCarrier(const char* pse_path, const char* password, bool confirm_prompted_password);
void CopyCarrierObjects(const char* from_path, const char* to_path);
void EraseCarrierObjects(const char* pse_path);
void ChangeCarrierPassword(const char* pse_path, const char* old_password, const char* new_password);

}  // namespace mespro
