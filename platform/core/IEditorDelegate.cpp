/*
 * Creates one default parameter per requested index (none for a negative count) and, after a
 * restore, pushes each normalised value to the editor.
 */
#include "IEditorDelegate.h"

IEditorDelegate::IEditorDelegate(int nParams)
{
  const int n = nParams > 0 ? nParams : 0;
  mParams.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate() = default;

void IEditorDelegate::OnRestoreState()
{
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, mParams[i]->GetNormalized(), true);
}
