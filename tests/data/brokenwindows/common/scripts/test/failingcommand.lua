-- Laid over with every broken window: reads the shipped window script `file`
-- with the command of the button `button` (made by the window constructor
-- `constructor`) replaced by `fail`. The failing function is the caller's,
-- so that its error names the window script that is broken.
function ReadWithFailingCommand(file, constructor, button, fail)
  local shipped = _G[constructor]
  _G[constructor] = function(t)
    if t.name == button then t.command = fail end
    return shipped(t)
  end
  local ok, err = pcall(dofile, "shipped/" .. file)
  _G[constructor] = shipped
  if not ok then error(err, 0) end
end
