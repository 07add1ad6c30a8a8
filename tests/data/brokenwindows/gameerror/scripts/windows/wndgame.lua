error("the game window is damaged")
-- The game window that fails on its first line: nothing of it is built.
