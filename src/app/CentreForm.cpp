/*
 * Half the size difference, added to the parent's corner, centres the child.
 */
#include "app/CentreForm.h"

void CentreForm(FormPlacement& child, const FormPlacement& parent) {
  child.Left = (parent.Width - child.Width) / 2.0f + parent.Left;
  child.Top = (parent.Height - child.Height) / 2.0f + parent.Top;
}
