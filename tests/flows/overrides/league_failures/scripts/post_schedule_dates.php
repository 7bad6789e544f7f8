<!DOCTYPE html>
<html>
<head><title>502 Bad Gateway</title></head>
<body>
<h1>502 Bad Gateway</h1>
<p>The league's servers are busy right now. Please try again in a few minutes.</p>
</body>
</html>
